#pragma once
// The joysticks of the window, kept in step with what is plugged in.
//
// SDL 1.2 counts its joysticks once, when its joystick system starts, so a
// pad plugged in later or plugged in again is never seen unless that system
// starts over. `watch`, once a frame, starts it over when the pads may have
// changed, and opens every pad it then finds:
// - under sdl12-compat the SDL 2 library beneath keeps its own live count of
//   devices (it follows plugging as it happens); the system starts over as
//   soon as that count differs from the one of the last start, so a pad is
//   found, or found gone, within a frame;
// - on any other SDL 1.2 no such count exists: the system starts over every
//   kBlindRescanSeconds while no pad is open. An open pad that goes away is
//   then not noticed, but it sends nothing either.
// Every pad found or lost is told in one console line.
//
// Joystick numbers in events are positions in the list of the last start:
// they may change when it starts over. A pad pulled out mid-press has its
// axes and buttons sent back to rest before it goes (SDL 2 does so), as long
// as the events of the frame were read before `watch` runs.

#include <string>
#include <vector>

class Joysticks {
public:
    // Seconds between blind rescans while no pad is open.
    // Pads are to be found within two seconds of plugging; a rescan costs
    // about 2 ms of processor time (bench/Joysticks_bench), once a second
    // and only while no pad is open.
    static constexpr double kBlindRescanSeconds = 1.0;

    Joysticks();
    ~Joysticks();
    Joysticks(const Joysticks&) = delete;
    Joysticks& operator=(const Joysticks&) = delete;

    // Opens every pad attached now and turns joystick events on.
    void openAll();
    void closeAll();
    // Once a frame, after the frame's events: starts the joystick system over
    // when the pads may have changed (see above). `now` in seconds, any
    // monotonic origin. True when it did.
    bool watch(double now);

    int count() const { return static_cast<int>(names_.size()); }
    const std::vector<std::string>& names() const { return names_; }
    // Times the joystick system has started over since openAll.
    int rescans() const { return rescans_; }
    // Whether the live count of SDL 2 beneath is followed (else the blind rescan).
    bool followsDevices() const { return liveCount_ != nullptr; }
    // false: rescan blindly, as on a plain SDL 1.2, even with SDL 2 beneath;
    // true: follow SDL 2's count again where there is one.
    void followDevices(bool follow) { liveCount_ = follow ? sdl2Count_ : nullptr; }

private:
    void rescan();
    int liveCount() const;

    using CountFunction = int (*)();
    CountFunction sdl2Count_ = nullptr; // SDL 2's SDL_NumJoysticks, when beneath
    CountFunction liveCount_ = nullptr; // the same while followed
    std::vector<void*> open_;           // SDL_Joystick*
    std::vector<std::string> names_;
    int liveAtScan_ = 0;
    double lastScan_ = 0.0;
    bool scanned_ = false;
    int rescans_ = 0;
    bool initFailed_ = false; // the last start failed, and was told
};
