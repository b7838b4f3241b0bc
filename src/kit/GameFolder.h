#pragma once
// Where the game reads the files it ships with: the three settings files, the
// data location, the sounds and the music. The game opens all of them by
// names relative to its working directory, so choosing their folder is
// choosing the working directory, once, before the first of them is read:
//
//  - started where a sysconfig.ini is, the game plays from there, as it always
//    has (a build's run directory, a tester's scratch folder);
//  - otherwise, when the executable is installed (it sits in a "bin" folder,
//    or "games" as Debian has it), the game moves into the "share/corvantis"
//    folder beside that one, wherever the two were installed, and says so on
//    the console; a folder it cannot read ends the game with a line that
//    names it and exit code 1;
//  - otherwise (a built game started elsewhere) it stays where it is.
//
// An installed game writes only into the player's own folders: its
// screenshots go to UserFolders::pictures().

#include <string>

class GameFolder {
public:
    // Makes the choice for this process; see above.
    GameFolder();

    // The installed folder for an executable at `executable` (an absolute
    // path): "<prefix>/share/corvantis" for "<prefix>/bin/<name>" or
    // "<prefix>/games/<name>", else "".
    static std::string installedFolder(const std::string& executable);

    // True when the game reads its files from its installed folder.
    bool installed() const { return !folder_.empty(); }
    // The installed folder, or "" when the game plays from its working directory.
    const std::string& folder() const { return folder_; }

    // Ends the game (exit code 1) with a line naming what it could not read
    // in its installed folder: `what` is a file or folder name within it, or
    // "" for the folder itself.
    [[noreturn]] void cannotRead(const std::string& what) const;

private:
    std::string folder_;
};

// The process-wide choice, made before the settings documents are read.
extern GameFolder gameFolder;
