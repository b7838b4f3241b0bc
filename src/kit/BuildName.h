#pragma once
// The name of this build of the game: "corvantis <version>", with
// "+<commit>" when the sources were a git checkout as configured. Builds that
// differ may compute different worlds from the same inputs, so the network
// game and the replay files carry it.

#include <string>

std::string buildName();
