// A missing, unreadable or corrupt sound file plays nothing, prints nothing,
// does not hang, and the sounds after it still play.

#include "LoopbackSupport.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The first bytes of a real Ogg Vorbis file: its header pages are cut short.
void writeCutOgg(const std::string& path) {
    std::string whole = path + ".whole.ogg";
    writeTone(whole, {44100, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, {{440.0, 1.0}}});
    std::ifstream in(whole, std::ios::binary);
    std::string bytes(200, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    writeBytes(path, bytes);
}

struct BadFile {
    const char* name;
    void (*make)(const std::string& path); // nullptr: the file does not exist
};

const BadFile kBadFiles[] = {
    {"missing", nullptr},
    {"empty", [](const std::string& path) { writeBytes(path, ""); }},
    {"text", [](const std::string& path) { writeBytes(path, "not a sound at all\n"); }},
    // A WAV header claiming no channels and no sample rate.
    {"wav_header_without_format",
     [](const std::string& path) {
         writeBytes(path, std::string("RIFF\x24\0\0\0WAVEfmt \x10\0\0\0\x01\0\0\0\0\0\0\0"
                                      "\0\0\0\0\0\0\x10\0data\0\0\0\0",
                                      44));
     }},
    {"ogg_cut_in_its_headers", writeCutOgg},
    {"directory", [](const std::string& path) { std::filesystem::create_directory(path); }},
    // Opening a named pipe for reading would wait for a writer for ever.
    {"named_pipe", [](const std::string& path) { mkfifo(path.c_str(), 0600); }},
};

class SoundBadFile : public testing::TestWithParam<BadFile> {
protected:
    LoopbackSound audio;
};

TEST_P(SoundBadFile, IsSilentAndQuietAndLaterSoundsPlay) {
    std::string path = audio.path(std::string(GetParam().name) + ".wav");
    if (GetParam().make != nullptr) {
        GetParam().make(path);
    }

    ConsoleCapture console;
    audio.sound.playMusic(path, 1.0f);
    audio.sound.playSound(path, 1.0f);
    audio.sound.playSound(path, 1.0f); // a second request tries again, as quietly
    auto mix = audio.render(0.5);
    EXPECT_EQ(console.finish(), "");
    EXPECT_LT(peak(mix, 0.0, 0.5), 1e-4);

    std::string good = audio.path("good.wav");
    writeTone(good, {44100, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, {{440.0, 0.5}}});
    audio.sound.playSound(good, 1.0f);
    EXPECT_NEAR(measuredFrequency(audio.render(0.4), 0.0, 0.4), 440.0, 2.0);
}

// Each failed attempt to open a broken Ogg file leaks inside libsndfile, and
// a broken shot sound would be asked for at every shot: a path that failed
// once stays silent for the run, even when a good file replaces it.
TEST(SoundBadFiles, UnreadablePathIsNotTriedAgain) {
    LoopbackSound audio;
    std::string path = audio.path("broken.ogg");
    writeCutOgg(path);
    audio.sound.playSound(path, 1.0f);
    audio.sound.playMusic(path, 1.0f);
    writeTone(path, {44100, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, {{440.0, 0.5}}});
    audio.sound.playSound(path, 1.0f);
    audio.sound.playMusic(path, 1.0f);
    EXPECT_LT(peak(audio.render(0.4), 0.0, 0.4), 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Files, SoundBadFile, testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
