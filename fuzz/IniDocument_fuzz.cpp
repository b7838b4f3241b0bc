// Settings files come from players: any bytes must parse without a crash,
// and every look-up must end, whatever the parent chains look like.
// Build: clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -Isrc
//        fuzz/IniDocument_fuzz.cpp src/config/IniDocument.cpp src/kit/Console.cpp
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "config/IniDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = "/tmp/corvantis_fuzz_" + std::to_string(getpid()) + ".ini";
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    const IniDocument document(path);
    // Look up names taken from the input itself, so parsed sections and
    // parents are found and their chains walked.
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (std::size_t i = 0; i + 2 < text.size() && i < 64; i += 3) {
        const std::string section = text.substr(i, 1 + text[i + 1] % 8);
        const std::string key = text.substr(i + 2, 1 + text[i] % 4);
        document.getString(section, key);
        document.getInt(section, "parent");
        document.getFloat(section, key);
    }
    return 0;
}
