#include "kit/BuildName.h"

// Set by the build for this file alone (CMakeLists.txt).
#ifndef CORVANTIS_BUILD
#define CORVANTIS_BUILD "unknown"
#endif

std::string buildName() {
    return std::string("corvantis ") + CORVANTIS_BUILD;
}
