#pragma once
// The console: diagnostics are single lines on standard output, each ended
// with an end of line and flushed at once, so a line is never lost when the
// process ends abruptly and its order against other output is kept.

#include <string_view>

void consoleLine(std::string_view text);
