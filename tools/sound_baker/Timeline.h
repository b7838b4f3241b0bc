#pragma once
// A stereo timeline of fixed loop length with a dry bus and an effects send;
// see Music.h for how it becomes a seamless loop.

#include "Music.h"

class Timeline {
public:
    Timeline(double bpm, int bars);

    double beatSeconds() const { return 60.0 / bpm_; }
    // Adds a mono sound at a beat position (may run past the loop end).
    // pan -1 (left) .. 1 (right); send is the share sent to echo and reverb.
    void place(double beat, const Buffer& sound, double gain, double pan, double send = 0);
    // Adds a stereo pair (e.g. a pad rendered with different detune per side).
    void placeStereo(double beat, const Buffer& left, const Buffer& right, double gain,
                     double send = 0);
    // Folds, runs the effects and returns the finished, normalised loop.
    StereoLoop finish(double echoBeats, double echoFeedback, double reverbMix, double peak);

private:
    void addInto(Buffer& bus, size_t start, const Buffer& sound, double gain);

    double bpm_;
    size_t length_; // loop length in samples
    Buffer dryL_, dryR_, sendL_, sendR_;
};
