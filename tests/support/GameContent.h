#pragma once
// The default game's content, wired the way start-up wires it, for the tests,
// the soak and the benchmarks that play the real game. The process-wide
// settings documents read the working directory (a test's fixture folder)
// before main; these read the run directory's instead.

#include "config/IniDocument.h"
#include "main/StartUp.h"
#include "resources/FileSystem.h"

#include <string>

// gameSettings and particleSettings from the run directory's config.ini and
// particle.ini.
inline void readContentSettings(const std::string& runDir) {
    gameSettings = IniDocument(runDir + "/config.ini");
    particleSettings = IniDocument(runDir + "/particle.ini");
}

// The run directory's data.zip mounted, and both resource caches connected
// to it as start-up connects them.
inline void mountContentData(const std::string& runDir) {
    fileSystem.mount(runDir + "/data.zip");
    connectResourceCaches();
}
