/*
 * Computes the oscillators, filters and envelopes one sample at a time, and the finishing passes
 * over whole buffers. The filters carry state from call to call, so one object must be fed a
 * single signal in order. Oscillators and envelopes keep none and depend only on their arguments.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>

double OnePole::lowPass(double x, double cutoff) {
    // The share of the gap closed per sample: a 5000 Hz cutoff gives about 0.51.
    double a = 1.0 - std::exp(-kTwoPi * cutoff / kSampleRate);
    y_ += a * (x - y_);
    return y_;
}

void StateVariable::step(double x, double cutoff, double resonance) {
    // The doubled sample rate matches the two passes below; the cap holds f to about 1.08.
    double f = 2.0 * std::sin(3.141592653589793 * std::min(cutoff, 16000.0) / (2.0 * kSampleRate));
    // Damping falls as resonance rises; the clamp keeps it at 0.1 or more.
    double q = 2.0 * (1.0 - std::clamp(resonance, 0.0, 0.95));
    for (int i = 0; i < 2; ++i) {
        low_ += f * band_;
        double high = x - low_ - q * band_;
        band_ += f * high;
    }
}

double StateVariable::lowPass(double x, double cutoff, double resonance) {
    step(x, cutoff, resonance);
    return low_;
}

double StateVariable::bandPass(double x, double cutoff, double resonance) {
    step(x, cutoff, resonance);
    return band_;
}

double sine(double phase) {
    return std::sin(kTwoPi * phase);
}
double saw(double phase) {
    // Taking the fraction lets callers' phases grow without wrapping them.
    return 2.0 * (phase - std::floor(phase)) - 1.0;
}
double square(double phase, double duty) {
    return (phase - std::floor(phase)) < duty ? 1.0 : -1.0;
}
double triangle(double phase) {
    double p = phase - std::floor(phase);
    return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
}

double noteHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

double pluck(double t, double attack, double decay) {
    if (t <= 0) {
        return 0;
    }
    double rise = attack > 0 ? std::min(1.0, t / attack) : 1.0;
    return rise * std::exp(-t / decay);
}

double gate(double t, double attack, double length, double release) {
    if (t <= 0 || t >= length + release) {
        return 0;
    }
    double rise = std::min(1.0, t / attack);
    // With length 0.42 and release 0.05, t = 0.445 gives 0.5.
    double fall = t <= length ? 1.0 : 1.0 - (t - length) / release;
    return rise * fall;
}

void removeDc(Buffer& b) {
    if (b.empty()) {
        return;
    }
    double mean = 0;
    for (double v : b) {
        mean += v;
    }
    mean /= static_cast<double>(b.size());
    for (double& v : b) {
        v -= mean;
    }
}

void fadeEnds(Buffer& b, double fadeIn, double fadeOut) {
    size_t in = static_cast<size_t>(fadeIn * kSampleRate);
    size_t out = static_cast<size_t>(fadeOut * kSampleRate);
    for (size_t i = 0; i < b.size(); ++i) {
        double k = 1.0;
        if (i < in) {
            k = static_cast<double>(i) / in;
        }
        size_t fromEnd = b.size() - 1 - i;
        if (fromEnd < out) {
            // In a buffer shorter than both fades together, the smaller gain wins.
            k = std::min(k, static_cast<double>(fromEnd) / out);
        }
        b[i] *= k * k;
    }
}

void normalise(std::vector<Buffer*> channels, double peak) {
    // One peak across the channels gives one gain, which preserves the stereo balance.
    double largest = 0;
    for (Buffer* b : channels) {
        for (double v : *b) {
            largest = std::max(largest, std::abs(v));
        }
    }
    // Silence stays as it is, avoiding a division by zero.
    if (largest <= 0) {
        return;
    }
    for (Buffer* b : channels) {
        for (double& v : *b) {
            v *= peak / largest;
        }
    }
}
