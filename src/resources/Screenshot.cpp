#include "resources/Screenshot.h"

#include "WindowManager.h"
#include "kit/GameFolder.h"
#include "kit/UserFolders.h"

#include <cstdint>
#include <cstdio>

std::string screenshotFileName(std::time_t seconds) {
    std::tm local{};
    localtime_r(&seconds, &local);
    char name[64];
    std::snprintf(name, sizeof name, "vantore-%d-%2.2d-%2.2d-%d.png", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, static_cast<std::int32_t>(seconds));
    return name;
}

void saveScreenshot() {
    const std::string name = screenshotFileName(std::time(nullptr));
    if (!gameFolder.installed()) {
        windowManager.screenshot(name);
        return;
    }
    // The installed folder belongs to the system; the pictures folder is the
    // player's. A folder that cannot be made fails the write, silently.
    const std::string folder = UserFolders::pictures();
    UserFolders::makeFolders(folder);
    windowManager.screenshot(folder + "/" + name);
}
