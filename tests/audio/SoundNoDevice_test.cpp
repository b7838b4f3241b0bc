// Without a sound device the game runs on in silence: init returns at once,
// prints nothing, leaves no mixing thread behind, and every later call is a
// quiet no-op. Each case runs in a fresh copy of the test program, because
// OpenAL Soft reads its settings (log level, drivers) once per process.

#include "LoopbackSupport.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iostream>

namespace {

int threadCount() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Threads:", 0) == 0) {
            return std::stoi(line.substr(8));
        }
    }
    return -1;
}

// Exits 0 when all went quietly; otherwise says why on standard error.
void playWithoutDevice(bool deviceMayExist) {
    unsetenv("ALSOFT_LOGLEVEL"); // as a player starts the game; the parent test sets it
    int threadsBefore = threadCount();
    SoundSystem sound;
    ConsoleCapture console;
    sound.init();
    bool active = sound.active();
    sound.playMusic("no-such-music.ogg", 1.0f);
    sound.playSound("no-such-sound.wav", 1.0f);
    sound.setFrequency(29400.0f);
    sound.update();
    sound.stopAll();
    std::string printed = console.finish();
    if (!printed.empty()) {
        std::cerr << "printed: " << printed;
        std::exit(1);
    }
    if (active && deviceMayExist) {
        std::exit(0); // a machine with a sound card: nothing more to see here
    }
    if (active) {
        std::cerr << "the null output was kept";
        std::exit(2);
    }
    if (threadCount() != threadsBefore) {
        std::cerr << "threads: " << threadsBefore << " before, " << threadCount() << " after";
        std::exit(3);
    }
    if (sound.frequency() != 29400.0f) {
        std::cerr << "frequency not kept";
        std::exit(4);
    }
    std::exit(0);
}

class SoundNoDevice : public testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// As the machine is: under CI there is no sound card, and OpenAL Soft's ALSA
// backend fails to open one (alsa-lib would print a screenful about it).
TEST_F(SoundNoDevice, DefaultDeviceInitIsQuiet) {
    EXPECT_EXIT(playWithoutDevice(true), testing::ExitedWithCode(0), "^$");
}

// A machine with neither PulseAudio nor ALSA ends up on OpenAL Soft's null
// backend, which would mix in real time for nobody.
TEST_F(SoundNoDevice, NullOutputCountsAsNoDevice) {
    EXPECT_EXIT(
        {
            setenv("ALSOFT_DRIVERS", "null", 1);
            playWithoutDevice(false);
        },
        testing::ExitedWithCode(0), "^$");
}

} // namespace
