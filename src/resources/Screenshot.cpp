#include "resources/Screenshot.h"

#include "WindowManager.h"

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
    windowManager.screenshot(screenshotFileName(std::time(nullptr)));
}
