#pragma once
// The console: diagnostics are single lines on standard output, each ended
// with an end of line and flushed at once, so a line is never lost when the
// process ends abruptly and its order against other output is kept.
//
// A thread that only works ahead for another (decoding files before they are
// asked for) can silence its own lines with a ConsoleMute: the thread that
// later does the work for real prints them, in their usual place.

#include <string_view>

void consoleLine(std::string_view text);

// While one exists on a thread, consoleLine prints nothing on that thread.
class ConsoleMute {
public:
    ConsoleMute();
    ~ConsoleMute();
    ConsoleMute(const ConsoleMute&) = delete;
    ConsoleMute& operator=(const ConsoleMute&) = delete;
};
