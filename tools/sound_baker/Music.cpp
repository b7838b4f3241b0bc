#include "Music.h"

#include "Instruments.h"
#include "Timeline.h"

#include <array>

namespace {

struct Chord {
    int bass;               // MIDI note of the bass
    std::array<int, 4> pad; // MIDI notes of the pad voicing
};

constexpr double kMusicPeak = 0.7; // -3 dBFS: headroom under the effects

// In play: 120 BPM, 32 bars (64 s) in A minor, i-VI-III-VII, two bars a
// chord. Drums and bass from the start, the arpeggio from bar 9, the snare
// and a high counter-arpeggio from bar 17.
StereoLoop levelLoop() {
    Timeline song(120, 32);
    const std::array<Chord, 4> chords = {{
        {33, {57, 60, 64, 69}}, // Am
        {29, {57, 60, 65, 69}}, // F
        {36, {55, 60, 64, 67}}, // C
        {31, {55, 59, 62, 67}}, // G
    }};
    const int arpOrder[8] = {0, 1, 2, 3, 2, 1, 3, 1};
    for (int bar = 0; bar < 32; ++bar) {
        const Chord& chord = chords[(bar / 2) % 4];
        int cycle = bar / 8;
        double b0 = bar * 4.0;
        if (bar % 2 == 0) {
            for (int i = 0; i < 4; ++i) {
                song.placeStereo(b0, padVoice(chord.pad[i], 3.7, 9, 1.0),
                                 padVoice(chord.pad[i] + 0.0, 3.7, 13, 1.0), 0.16, 0.5);
            }
        }
        for (int beat = 0; beat < 4; ++beat) {
            song.place(b0 + beat, kick(1.0), 0.9, 0);
            if (cycle >= 2 && (beat == 1 || beat == 3)) {
                song.place(b0 + beat, snare(40 + bar), 0.5, 0.05, 0.25);
            }
        }
        for (int eighth = 0; eighth < 8; ++eighth) {
            double b = b0 + eighth * 0.5;
            song.place(b, hat(70 + bar * 8 + eighth, eighth % 2 ? 0.035 : 0.015),
                       eighth % 2 ? 0.22 : 0.12, 0.35);
            int note = chord.bass + (eighth % 4 == 3 ? 12 : 0);
            song.place(b, bassVoice(note, 0.42), 0.5, 0);
        }
        if (cycle >= 1) {
            for (int s = 0; s < 16; ++s) {
                int note = chord.pad[arpOrder[s % 8]] + 12;
                song.place(b0 + s * 0.25, arpVoice(note, 0.12, cycle >= 2 ? 1.0 : 0.6), 0.16, -0.4,
                           0.6);
            }
        }
        if (cycle >= 2) {
            for (int s = 0; s < 8; ++s) {
                int note = chord.pad[(s * 3 + bar) % 4] + 24;
                song.place(b0 + s * 0.5 + 0.25, arpVoice(note, 0.1, 0.5), 0.07, 0.5, 0.8);
            }
        }
    }
    return song.finish(0.75, 0.35, 0.35, kMusicPeak);
}

// Menu: 90 BPM, 24 bars (64 s) in D minor, slow pads over a sine bass, a
// soft arpeggio from bar 9 and a bell melody over the last eight bars.
StereoLoop menuLoop() {
    Timeline song(90, 24);
    const std::array<Chord, 4> chords = {{
        {38, {53, 57, 60, 64}}, // Dm9 (no root)
        {34, {50, 53, 57, 62}}, // Bbmaj7
        {41, {52, 57, 60, 65}}, // Fmaj7
        {36, {52, 55, 60, 62}}, // Cadd9
    }};
    const int melody[16] = {69, 72, 74, 72, 69, 67, 65, 67, 69, 72, 76, 74, 72, 69, 67, 64};
    for (int bar = 0; bar < 24; ++bar) {
        const Chord& chord = chords[(bar / 2) % 4];
        int cycle = bar / 8;
        double b0 = bar * 4.0;
        if (bar % 2 == 0) {
            for (int i = 0; i < 4; ++i) {
                song.placeStereo(b0, padVoice(chord.pad[i], 5.0, 7, 0.6),
                                 padVoice(chord.pad[i], 5.0, 11, 0.6), 0.2, 0.8);
            }
            Buffer bass = bassVoice(chord.bass, 5.0);
            song.place(b0, bass, 0.35, 0, 0.1);
        }
        if (cycle >= 1) {
            for (int e = 0; e < 8; ++e) {
                int note = chord.pad[(e * 2 + e / 4) % 4] + 12;
                song.place(b0 + e * 0.5, arpVoice(note, 0.2, 0.35), 0.12, e % 2 ? 0.5 : -0.5, 0.9);
            }
            song.place(b0, kick(0.6), 0.5, 0);
            song.place(b0 + 2.5, kick(0.4), 0.35, 0);
        }
        if (cycle == 2) {
            int step = (bar - 16) * 2;
            song.place(b0, bellVoice(melody[step]), 0.22, 0.2, 0.9);
            song.place(b0 + 2, bellVoice(melody[step + 1]), 0.18, -0.2, 0.9);
        }
    }
    return song.finish(1.5, 0.45, 0.6, kMusicPeak);
}

} // namespace

std::vector<MusicRecipe> musicRecipes() {
    return {
        {"music/menu.ogg", menuLoop},
        {"music/level.ogg", levelLoop},
    };
}
