#pragma once
// The default game's content, wired the way start-up wires it, for the tests,
// the soak and the benchmarks that play the real game. The process-wide
// settings documents read the working directory (a test's fixture folder)
// before main; these read the run directory's instead.

#include "app/SystemSettings.h"
#include "audio/SoundSystem.h"
#include "config/IniDocument.h"
#include "main/StartUp.h"
#include "resources/FileSystem.h"
#include "resources/FontManager.h"
#include "resources/TextureManager.h"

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

// The content as a game run without a window or sound sees it (checking or
// recording replays): the settings documents, the shake settings of the run
// directory's sysconfig.ini, and no picture, font or sound ever loaded.
inline void readContentUnseen(const std::string& runDir) {
    readContentSettings(runDir);
    const IniDocument sysconfig(runDir + "/sysconfig.ini");
    systemSettings.shake_decay = sysconfig.getFloat("system", "shake_decay");
    systemSettings.shake_smooth = sysconfig.getFloat("system", "shake_smooth");
    systemSettings.shake_scale = sysconfig.getFloat("system", "shake_scale");
    textureManager.setLoading(false);
    fontManager.setLoading(false);
    soundSystem.silence();
}
