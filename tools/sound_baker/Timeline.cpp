/*
 * Mixes sounds into a fixed-length loop whose end runs into its start. Placing a sound adds it to
 * a dry pair of buffers and, scaled by its send, to a second pair that feeds the effects; these
 * buffers are longer than the loop so that sounds can ring past its end. Finishing wraps that
 * excess onto the start, runs echo and reverb over the sends, and mixes the result with the dry
 * pair. It shortens the buffers to the loop length, so all placing comes first.
 */
#include "Timeline.h"

#include <cmath>

namespace {

constexpr double kTailSeconds = 8; // longest ring past the loop end that is kept

// Schroeder reverb: four damped combs in parallel, two all-passes in series.
class Reverb {
public:
    Reverb(double scale) {
        for (int n : {1116, 1188, 1277, 1356}) {
            combs_.push_back(Line(static_cast<size_t>(n * scale)));
        }
        for (int n : {556, 441}) {
            passes_.push_back(Line(static_cast<size_t>(n * scale)));
        }
    }
    double process(double x) {
        double out = 0;
        for (Line& c : combs_) {
            double y = c.buffer[c.pos];
            // The low-pass weights sum to 1, so feedback gain never exceeds 0.82 and the ring dies
            // away, high frequencies fastest.
            c.damp = y * 0.75 + c.damp * 0.25;
            c.buffer[c.pos] = x + c.damp * 0.82;
            c.pos = (c.pos + 1) % c.buffer.size();
            out += y;
        }
        out *= 0.25;
        for (Line& a : passes_) {
            double y = a.buffer[a.pos];
            double v = out + y * 0.5;
            a.buffer[a.pos] = v;
            a.pos = (a.pos + 1) % a.buffer.size();
            // Using the same 0.5 here and in v keeps the all-pass level equal at all frequencies.
            out = y - v * 0.5;
        }
        return out;
    }

private:
    struct Line {
        explicit Line(size_t n) : buffer(n, 0.0) {}
        Buffer buffer;
        size_t pos = 0;
        double damp = 0;
    };
    std::vector<Line> combs_, passes_;
};

void fold(Buffer& bus, size_t length) {
    for (size_t i = length; i < bus.size(); ++i) {
        // The modulo also wraps tails longer than one loop: with length 100, sample 250 lands on
        // 50.
        bus[i % length] += bus[i];
    }
    bus.resize(length);
}

} // namespace

// For example, 4 bars at 120 bpm last 8 seconds, or 352800 samples at 44100 Hz.
Timeline::Timeline(double bpm, int bars)
    : bpm_(bpm), length_(static_cast<size_t>(std::lround(bars * 4 * 60.0 / bpm * kSampleRate))) {
    size_t total = length_ + static_cast<size_t>(kTailSeconds * kSampleRate);
    for (Buffer* b : {&dryL_, &dryR_, &sendL_, &sendR_}) {
        b->assign(total, 0.0);
    }
}

void Timeline::addInto(Buffer& bus, size_t start, const Buffer& sound, double gain) {
    // Whatever passes the end of the bus is dropped.
    for (size_t i = 0; i < sound.size() && start + i < bus.size(); ++i) {
        bus[start + i] += sound[i] * gain;
    }
}

void Timeline::place(double beat, const Buffer& sound, double gain, double pan, double send) {
    size_t start = static_cast<size_t>(std::lround(beat * beatSeconds() * kSampleRate));
    // Constant-power pan.
    double angle = (pan + 1) * 0.25 * 3.141592653589793;
    // Pan 0 gives 45 degrees, so each side gets about 0.707 of the gain.
    double l = std::cos(angle) * gain, r = std::sin(angle) * gain;
    addInto(dryL_, start, sound, l);
    addInto(dryR_, start, sound, r);
    if (send > 0) {
        addInto(sendL_, start, sound, l * send);
        addInto(sendR_, start, sound, r * send);
    }
}

void Timeline::placeStereo(double beat, const Buffer& left, const Buffer& right, double gain,
                           double send) {
    size_t start = static_cast<size_t>(std::lround(beat * beatSeconds() * kSampleRate));
    addInto(dryL_, start, left, gain);
    addInto(dryR_, start, right, gain);
    if (send > 0) {
        addInto(sendL_, start, left, gain * send);
        addInto(sendR_, start, right, gain * send);
    }
}

StereoLoop Timeline::finish(double echoBeats, double echoFeedback, double reverbMix, double peak) {
    for (Buffer* b : {&dryL_, &dryR_, &sendL_, &sendR_}) {
        fold(*b, length_);
    }
    // Effects run over two passes of the loop; the second pass has the tails
    // of the first in it, exactly as when the loop repeats.
    size_t echo = static_cast<size_t>(std::lround(echoBeats * beatSeconds() * kSampleRate));
    Buffer echoL(echo, 0.0), echoR(echo, 0.0);
    size_t echoPos = 0;
    // Different delay lengths, 1116 against 1157 samples in the first comb, keep the two reverbs
    // from sounding identical.
    Reverb reverbL(1.0), reverbR(1.037);
    StereoLoop out{Buffer(length_), Buffer(length_)};
    for (size_t n = 0; n < 2 * length_; ++n) {
        size_t i = n % length_;
        // Ping-pong: each side's echo feeds the other side.
        double inL = sendL_[i], inR = sendR_[i];
        // Both sides are read before either is overwritten, since each write needs the other
        // side's old value.
        double eL = echoL[echoPos], eR = echoR[echoPos];
        echoL[echoPos] = inL + eR * echoFeedback;
        echoR[echoPos] = inR * 0.3 + eL * echoFeedback;
        echoPos = (echoPos + 1) % echo;
        double wetL = reverbL.process(inL + eL * 0.5) * reverbMix + eL * 0.5;
        double wetR = reverbR.process(inR + eR * 0.5) * reverbMix + eR * 0.5;
        // The first pass only fills the echo and reverb buffers.
        if (n >= length_) {
            out.left[i] = dryL_[i] + wetL;
            out.right[i] = dryR_[i] + wetR;
        }
    }
    removeDc(out.left);
    removeDc(out.right);
    normalise({&out.left, &out.right}, peak);
    return out;
}
