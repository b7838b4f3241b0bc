#include "resources/Screenshot.h"

#include "WindowManager.h"
#include "kit/ImageCodec.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

std::string screenshotFileName(std::time_t seconds) {
    std::tm local{};
    localtime_r(&seconds, &local);
    char name[64];
    std::snprintf(name, sizeof name, "vantore-%d-%2.2d-%2.2d-%d.png", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, static_cast<std::int32_t>(seconds));
    return name;
}

bool writePng(const Image& image, const std::string& fileName) {
    std::vector<std::uint8_t> encoded;
    if (!encodePng(image, encoded)) {
        return false;
    }
    const std::filesystem::path parent = std::filesystem::path(fileName).parent_path();
    std::error_code ignored;
    if (!parent.empty()) {
        std::filesystem::create_directories(parent, ignored);
    }
    std::FILE* file = std::fopen(fileName.c_str(), "wb");
    if (!file) {
        return false;
    }
    const bool written = std::fwrite(encoded.data(), 1, encoded.size(), file) == encoded.size();
    return std::fclose(file) == 0 && written;
}

void saveScreenshot() {
    windowManager.screenshot(screenshotFileName(std::time(nullptr)));
}
