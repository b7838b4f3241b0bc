// The installed folder is found from the executable's own path, so a prefix
// moved elsewhere still finds its files; anything not in a "bin" (or Debian's
// "games") folder is a built game that plays from its working directory.

#include "kit/GameFolder.h"

#include <gtest/gtest.h>

TEST(GameFolder, InstalledFolderSitsBesideTheBinFolder) {
    struct Case {
        const char* executable;
        const char* folder;
    };
    for (const Case& c : {
             Case{"/usr/bin/corvantis", "/usr/share/corvantis"},
             Case{"/usr/games/corvantis", "/usr/share/corvantis"},
             Case{"/opt/games/moved here/bin/corvantis", "/opt/games/moved here/share/corvantis"},
             Case{"/bin/corvantis", "/share/corvantis"},
             Case{"/home/p/corvantis/build/release/run/corvantis", ""},
             Case{"/usr/bin.old/corvantis", ""},
             Case{"/usr/sbin/corvantis", ""},
             Case{"/corvantis", ""},
             Case{"bin/corvantis", ""},
             Case{"", ""},
         }) {
        EXPECT_EQ(GameFolder::installedFolder(c.executable), c.folder) << c.executable;
    }
}
