#pragma once
// Console capture for tests: what the process writes to standard output
// between captureConsole() and capturedConsole() (the game's console lines,
// and anything else printed there) is returned as text instead of shown.
//
// Standard output's file descriptor is pointed at a scratch file and back,
// so lines written by any code or thread of the process are caught, in order.
// One capture at a time; every captureConsole() needs its capturedConsole().

#include <cstdio>
#include <string>
#include <unistd.h>

namespace console_capture {
inline int shownOutput = -1;          // standard output while captured
inline std::FILE* scratch = nullptr; // what was written meanwhile
} // namespace console_capture

inline void captureConsole() {
    using namespace console_capture;
    std::fflush(stdout);
    scratch = std::tmpfile();
    shownOutput = dup(STDOUT_FILENO);
    dup2(fileno(scratch), STDOUT_FILENO);
}

inline std::string capturedConsole() {
    using namespace console_capture;
    std::fflush(stdout);
    dup2(shownOutput, STDOUT_FILENO);
    close(shownOutput);
    shownOutput = -1;
    std::string text;
    std::rewind(scratch);
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, scratch)) > 0;) {
        text.append(buffer, n);
    }
    std::fclose(scratch);
    scratch = nullptr;
    return text;
}
