/*
 * Renders single notes and drum hits, each into its own buffer with fresh phases and filters, so
 * notes never affect one another. Pad, bass and arpeggio run saw or square waves through a
 * low-pass with a moving cutoff; the bell adds plain sines, and the drums use swept sines,
 * filtered noise or both. Pad and bass hold for the requested seconds and then release, while the
 * others decay from the onset.
 */
#include "Instruments.h"

#include <cmath>

Buffer padVoice(double note, double seconds, double detuneCents, double brightness) {
    constexpr double kAttack = 0.8, kRelease = 1.2;
    Buffer b = silence(seconds + kRelease);
    StateVariable filter;
    double phases[3] = {0.0, 0.31, 0.67};
    const double cents[3] = {-detuneCents, 0.0, detuneCents};
    for (size_t i = 0; i < b.size(); ++i) {
        double t = timeOf(i);
        double sum = 0;
        for (int v = 0; v < 3; ++v) {
            // Cents are hundredths of a semitone, so a detune of 9 shifts the outer saws by 0.09
            // of a note.
            phases[v] += noteHz(note + cents[v] / 100.0) / kSampleRate;
            sum += saw(phases[v]);
        }
        double cutoff = 500 + brightness * (600 + 300 * std::sin(t * 0.9));
        b[i] = filter.lowPass(sum / 3, cutoff, 0.2) * gate(t, kAttack, seconds, kRelease);
    }
    return b;
}

Buffer bassVoice(double note, double seconds) {
    Buffer b = silence(seconds + 0.05);
    StateVariable filter;
    double phase = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = timeOf(i);
        phase += noteHz(note) / kSampleRate;
        // The square runs at half the phase, an octave below the saw.
        double raw = 0.6 * saw(phase) + 0.4 * square(phase * 0.5 + 0.25);
        double cutoff = 220 + 1400 * std::exp(-t / 0.07);
        b[i] = filter.lowPass(raw, cutoff, 0.45) * gate(t, 0.004, seconds, 0.05);
    }
    return b;
}

Buffer arpVoice(double note, double seconds, double brightness) {
    Buffer b = silence(seconds + 0.35);
    StateVariable filter;
    double phase = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = timeOf(i);
        phase += noteHz(note) / kSampleRate;
        double cutoff = 700 + brightness * 3500 * std::exp(-t / 0.06);
        // The decay ignores seconds, which only sets the buffer's length.
        b[i] = filter.lowPass(square(phase, 0.3), cutoff, 0.3) * pluck(t, 0.003, 0.14);
    }
    return b;
}

Buffer bellVoice(double note) {
    Buffer b = silence(2.5);
    double f = noteHz(note);
    for (size_t i = 0; i < b.size(); ++i) {
        double t = timeOf(i);
        // Partials at 2.76 and 5.4 times the pitch are not harmonics, which makes the ring
        // metallic; they die sooner than the fundamental.
        b[i] = sine(f * t) * pluck(t, 0.004, 0.9) +
               0.35 * sine(f * 2.76 * t) * pluck(t, 0.002, 0.3) +
               0.2 * sine(f * 5.4 * t) * pluck(t, 0.001, 0.12);
    }
    return b;
}

Buffer kick(double strength) {
    Buffer b = silence(0.45);
    double phase = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = timeOf(i);
        phase += (45 + 110 * std::exp(-t / 0.035)) / kSampleRate;
        b[i] = strength * std::tanh(1.6 * sine(phase)) * pluck(t, 0.001, 0.14);
    }
    return b;
}

Buffer snare(std::uint32_t seed) {
    Buffer b = silence(0.3);
    Noise noise(seed);
    StateVariable band;
    double phase = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = timeOf(i);
        phase += (185 + 60 * std::exp(-t / 0.02)) / kSampleRate;
        double rattle = band.bandPass(noise.next(), 2200, 0.3) * pluck(t, 0.001, 0.08);
        b[i] = rattle * 1.8 + sine(phase) * pluck(t, 0.001, 0.045) * 0.6;
    }
    return b;
}

Buffer hat(std::uint32_t seed, double length) {
    // Six decay times leave the envelope below 0.25% when the buffer ends.
    Buffer b = silence(length * 6 + 0.01);
    Noise noise(seed);
    OnePole low;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = timeOf(i);
        b[i] = low.highPass(noise.next(), 7000) * pluck(t, 0.0005, length);
    }
    return b;
}
