/*
 * Synthesises the one-shot sounds sample by sample: a recipe fills a silent buffer with
 * oscillators and seeded noise, shaped by decay envelopes in seconds. Sweeps add frequency /
 * sample rate to a running phase, because multiplying a changing frequency by time would give the
 * wrong pitch. Phases, filters and noise are local to the call, so a recipe repeats exactly. The
 * explosion wrappers exist because the recipe table holds functions without arguments.
 */
#include "Effects.h"

#include <cmath>

namespace {

// Player bolt: a bright square chirp falling fast, over a short click.
Buffer shot() {
    Buffer b = silence(0.18);
    Noise noise(1);
    OnePole tone;
    double phase = 0, sub = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = timeOf(i);
        // Starts at 1680 Hz and settles towards 380; after 35 ms it is near 858 Hz.
        double f = 380 + 1300 * std::exp(-t / 0.035);
        phase += f / kSampleRate;
        sub += f * 0.5 / kSampleRate;
        double body = tone.lowPass(square(phase, 0.3), 5000) * 0.6 + sine(sub) * 0.5;
        b[i] = body * pluck(t, 0.002, 0.045) + noise.next() * pluck(t, 0.0005, 0.004) * 0.4;
    }
    return b;
}

// Enemy bolt: a lower, buzzier saw chirp.
Buffer enemyShot() {
    Buffer b = silence(0.24);
    StateVariable filter;
    double phase = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = timeOf(i);
        double f = 150 + 650 * std::exp(-t / 0.05);
        phase += f / kSampleRate;
        b[i] = filter.lowPass(saw(phase), 900 + 2500 * std::exp(-t / 0.04), 0.5) *
               pluck(t, 0.002, 0.07);
    }
    return b;
}

// Rocket launch: a noise whoosh sweeping up over a low rumble.
Buffer rocket() {
    Buffer b = silence(0.75);
    Noise noise(2);
    StateVariable band;
    OnePole rumbleFilter;
    double phase = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = timeOf(i);
        // The centre climbs from 500 Hz towards 3100 and is near 2140 Hz after 0.2 s.
        double whoosh = band.bandPass(noise.next(), 500 + 2600 * (1 - std::exp(-t / 0.2)), 0.6);
        phase += (60 + 30 * std::exp(-t / 0.1)) / kSampleRate;
        double rumble = rumbleFilter.lowPass(saw(phase), 300);
        b[i] = (whoosh * 1.5 + rumble * 0.5) * pluck(t, 0.015, 0.22);
    }
    return b;
}

// Enemy plasma ball: a wobbling low tone with a fizz.
Buffer plasma() {
    Buffer b = silence(0.5);
    Noise noise(3);
    OnePole fizz;
    double phase = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = timeOf(i);
        // sine counts in cycles, so t * 28 wobbles the pitch 28 times a second, by 8% either way.
        double f = (90 + 200 * std::exp(-t / 0.08)) * (1 + 0.08 * sine(t * 28));
        phase += f / kSampleRate;
        double tone = std::tanh(2.5 * sine(phase));
        b[i] = (tone * 0.7 + fizz.lowPass(noise.next(), 2500) * 0.5) * pluck(t, 0.004, 0.12);
    }
    return b;
}

// Explosions: filtered noise falling in pitch, a sub thump and crackle.
// `scale` stretches time and lowers the pitch for bigger ships.
Buffer explosion(double scale, std::uint32_t seed) {
    Buffer b = silence(1.2 * scale + 0.3);
    Noise noise(seed);
    Noise crackleNoise(seed + 100);
    StateVariable body;
    OnePole crackleFilter;
    double thump = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        // Envelopes and sweeps below read this stretched time: at scale 2 the 0.38 s decay lasts
        // 0.76 s.
        double t = timeOf(i) / scale;
        double cutoff = 180 + 3200 * std::exp(-t / 0.18);
        double rumble = body.lowPass(noise.next(), cutoff, 0.3) * pluck(t, 0.003, 0.38);
        // Dividing by scale lowers the thump as well as slowing its fall: it starts at 102 Hz at
        // scale 1 and 51 Hz at scale 2.
        thump += (32 + 70 * std::exp(-t / 0.05)) / scale / kSampleRate;
        double sub = sine(thump) * pluck(t, 0.002, 0.22);
        double spark = crackleNoise.next();
        // Noise spans -1 to 1, so about 0.75% of samples pass, some 330 sparse clicks a second.
        double crackle = (spark > 0.985 ? spark : 0.0) * pluck(t, 0.01, 0.25);
        b[i] = rumble * 1.6 + sub * 0.9 + crackleFilter.highPass(crackle, 1500) * 0.8;
    }
    return b;
}

Buffer smallExplosion() {
    return explosion(0.7, 11);
}
Buffer mediumExplosion() {
    return explosion(1.0, 12);
}
Buffer bigExplosion() {
    return explosion(1.5, 13);
}
Buffer playerDeath() {
    return explosion(2.0, 14);
}

} // namespace

std::vector<EffectRecipe> effectRecipes() {
    return {
        {"sounds/shot.wav", shot},
        {"sounds/enemy_shot.wav", enemyShot},
        {"sounds/rocket.wav", rocket},
        {"sounds/plasma.wav", plasma},
        {"sounds/explode_small.wav", smallExplosion},
        {"sounds/explode.wav", mediumExplosion},
        {"sounds/explode_big.wav", bigExplosion},
        {"sounds/player_death.wav", playerDeath},
    };
}
