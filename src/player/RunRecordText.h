#pragma once
// The best-run file's text: a comment line, then one "key=value" line per
// figure, in this order:
//
//     # Corvantis best run: most raiders, then longest time
//     raiders=37
//     seconds=192.5
//     shots=412
//     hits=130
//     damage=18.5
//     pickups=4
//
// Reading is strict, because a record that is half understood would be
// compared wrongly: every key exactly once and no other, whole non-negative
// numbers (seconds and damage finite decimals), raiders at most 100 and hits
// at most shots. Blank lines, lines starting with '#' and a carriage return
// before a line's end are allowed. Numbers are written so that they read back
// to the same bits.

#include "player/RunRecord.h"

#include <optional>
#include <string>
#include <string_view>

std::string recordText(const RunRecord& run);

// The record in `text`, or none, with `why` saying what is wrong.
std::optional<RunRecord> parseRecord(std::string_view text, std::string& why);
