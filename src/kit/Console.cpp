/*
 * Prints lines to standard output unless the calling thread's mute count is above zero.
 */
#include "kit/Console.h"

#include <cstdio>

namespace {

// A count rather than a flag, so nested mutes end with the outermost.
thread_local int mutes = 0;

} // namespace

void consoleLine(std::string_view text) {
    if (mutes > 0) {
        return;
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

ConsoleMute::ConsoleMute() {
    ++mutes;
}

ConsoleMute::~ConsoleMute() {
    --mutes;
}
