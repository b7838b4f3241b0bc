// A list's rows under a pad: the hat moves a row each press and says 0 when
// let go; the stick moves a row each time it crosses half its travel, not
// for every report while held; other axes and other events are not the
// list's.

#include "app/JoystickEvents.h"
#include "app/KeyboardEvent.h"
#include "kit/RawEvent.h"
#include "player/PadRows.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

constexpr int kNone = 99; // the event moved nothing

struct Report {
    bool stick; // else the hat
    int axis;
    int value;
    bool theList;
    int rows;
};

int readOne(PadRows& pad, const Report& r, bool& taken) {
    RawEvent raw;
    raw.axis = static_cast<std::uint8_t>(r.axis);
    raw.value = static_cast<std::int16_t>(r.value);
    std::optional<int> rows;
    if (r.stick) {
        JoystickAxisEvent axis;
        axis.assign(raw);
        taken = pad.read(axis, rows);
    } else {
        JoystickHatEvent hat;
        hat.assign(raw);
        taken = pad.read(hat, rows);
    }
    return rows ? *rows : kNone;
}

TEST(PadRows, TheHatAndTheStickMoveARowAtATime) {
    const std::vector<Report> reports = {
        {false, 0, 4, true, 1},         // hat down
        {false, 0, 0, true, 0},         // let go
        {false, 0, 1, true, -1},        // hat up
        {false, 0, 2, true, 0},         // right alone: no row
        {true, 1, 20000, true, 1},      // stick down past half
        {true, 1, 30000, true, kNone},  // held further: no second row
        {true, 1, 32767, true, kNone},  //
        {true, 1, 3000, true, 0},       // back to the middle
        {true, 1, -32768, true, -1},    // up
        {true, 0, 32767, true, kNone},  // the stick's other axis moves no row
        {true, 1, -20000, true, kNone}, // still up
    };
    PadRows pad;
    for (std::size_t i = 0; i < reports.size(); ++i) {
        SCOPED_TRACE(i);
        bool taken = false;
        EXPECT_EQ(readOne(pad, reports[i], taken), reports[i].rows);
        EXPECT_EQ(taken, reports[i].theList);
    }
    // A new list forgets the stick held up: the next report down moves a row.
    pad.reset();
    bool taken = false;
    EXPECT_EQ(readOne(pad, {true, 1, 32767, true, 1}, taken), 1);

    KeyboardEvent key;
    std::optional<int> rows;
    EXPECT_FALSE(pad.read(key, rows));
    EXPECT_FALSE(rows);
}

} // namespace
