#pragma once
// Reads the [keys] section of a sysconfig.ini (key=value lines, ';' comments)
// so that the menu picture shows the bindings the game really uses, and turns
// the game's short key names into the words a player reads.

#include <map>
#include <string>

// Action name -> key name as written in the file; empty when there is no file.
std::map<std::string, std::string> readKeyBindings(const std::string& path);
// "L Shft" -> "Left Shift", "Esc" -> "Esc", "Spc" -> "Space", ...
std::string displayKeyName(const std::string& keyName);
