#pragma once
// Where the files that belong to a player live, by the XDG base-directory
// rules: a variable that is set to an absolute path wins, otherwise the
// documented default under $HOME. Relative values are ignored, as the rules
// say, so a stray setting cannot point the game at the working directory.
//
// Every folder is ".../corvantis" (pictures: ".../Corvantis", as a player
// would name it). Nothing here creates a folder; `makeFolders` does, on
// demand, just before a file is written.

#include <string>

namespace UserFolders {

// $XDG_CONFIG_HOME/corvantis, else ~/.config/corvantis.
std::string config();
// $XDG_DATA_HOME/corvantis, else ~/.local/share/corvantis.
std::string data();
// $XDG_PICTURES_DIR/Corvantis, else ~/Pictures/Corvantis.
std::string pictures();

// Creates `path` and its missing parents with mode 0700 for the ones made.
// Returns false (and leaves errno) when a part cannot be created.
bool makeFolders(const std::string& path);

} // namespace UserFolders
