#pragma once
// Time sources of the platform.
//
// `Clock::now()` is monotonic seconds since the program started (steady
// clock), as a double. Tests can drive it: `Clock::setSource` replaces the
// source until it is reset with nullptr, so frame-loop arithmetic is tested
// exactly. `Clock::wallSeconds()` is calendar time in seconds since 1970 with
// sub-second resolution.

class Clock {
public:
    using Source = double (*)();

    static double now();
    static double wallSeconds();
    static void setSource(Source source);
};
