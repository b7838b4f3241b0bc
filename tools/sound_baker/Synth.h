#pragma once
// The building blocks of the sound baker: oscillators, noise, envelopes and
// filters over plain sample buffers at 44100 Hz. Everything is deterministic:
// noise comes from a seeded generator, so a bake always gives the same bytes.

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int kSampleRate = 44100;
constexpr double kTwoPi = 6.283185307179586;

using Buffer = std::vector<double>;

// A silent buffer of the given length, and the time of a sample index.
inline Buffer silence(double seconds) {
    return Buffer(static_cast<std::size_t>(seconds * kSampleRate), 0.0);
}
inline double timeOf(std::size_t index) {
    return static_cast<double>(index) / kSampleRate;
}

class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed) {}
    double next() { // white, -1..1
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<double>(state_ >> 8) / 8388608.0 - 1.0;
    }

private:
    std::uint32_t state_;
};

// One-pole low-pass; the high-pass is the input minus the low-pass.
class OnePole {
public:
    double lowPass(double x, double cutoff);
    double highPass(double x, double cutoff) { return x - lowPass(x, cutoff); }

private:
    double y_ = 0;
};

// State-variable filter (Chamberlin, two times oversampled for stability at
// high cut-offs); resonance 0 (none) to ~0.9.
class StateVariable {
public:
    double lowPass(double x, double cutoff, double resonance);
    double bandPass(double x, double cutoff, double resonance);

private:
    void step(double x, double cutoff, double resonance);
    double low_ = 0, band_ = 0;
};

// Naive oscillators on a phase in cycles (0..1); callers low-pass the bright ones.
double sine(double phase);
double saw(double phase);
double square(double phase, double duty = 0.5);
double triangle(double phase);

// Frequency of a MIDI note number (69 = A4 = 440 Hz).
double noteHz(double note);

// Exponential decay envelope with an attack ramp: 0 at t <= 0.
double pluck(double t, double attack, double decay);
// Attack, hold at 1 until `length`, then release; 0 outside.
double gate(double t, double attack, double length, double release);

// Finishing touches for a one-shot effect or a loop (in place).
void removeDc(Buffer& b);
void fadeEnds(Buffer& b, double fadeIn, double fadeOut);
// Scales so that the largest magnitude over all channels equals `peak`.
void normalise(std::vector<Buffer*> channels, double peak);
