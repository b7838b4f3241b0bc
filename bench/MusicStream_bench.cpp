// What the streamed music costs per drawn frame: decoding a sixtieth of a
// second of the shipped menu loop (735 frames at 44100 Hz), as MusicStream's
// refills do on the stream thread, from the baked Ogg Vorbis file and from
// the same audio stored as 16-bit PCM WAV, the form the music had before.
// The WAV is written from the decoded Ogg at start-up; decoding cost does
// not depend on what the samples are.
#include "audio/SoundFile.h"

#include <benchmark/benchmark.h>
#include <sndfile.h>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kFramesPerDrawnFrame = 44100 / 60;
const std::string kOgg = std::string(CORVANTIS_RUN_DIR) + "/music/menu.ogg";
const std::string kWav = "bench_menu_music.wav";

bool writeWavCopy() {
    auto ogg = SoundFile::open(kOgg);
    if (!ogg) {
        return false;
    }
    const std::vector<std::int16_t> samples = ogg->readAll();
    SF_INFO info{};
    info.samplerate = ogg->sampleRate();
    info.channels = ogg->channels();
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(kWav.c_str(), SFM_WRITE, &info);
    if (file == nullptr) {
        return false;
    }
    const auto count = static_cast<sf_count_t>(samples.size());
    const bool ok = sf_write_short(file, samples.data(), count) == count;
    return sf_close(file) == 0 && ok;
}

void MusicDecodePerFrame(benchmark::State& state, const std::string& path) {
    static const bool wavWritten = writeWavCopy();
    auto file = SoundFile::open(path);
    if (!wavWritten || !file) {
        state.SkipWithError(("cannot read " + kOgg + " (bake the content first)").c_str());
        return;
    }
    std::vector<std::int16_t> out(kFramesPerDrawnFrame *
                                  static_cast<std::size_t>(file->channels()));
    for (auto _ : state) {
        std::size_t got = 0;
        while (got < kFramesPerDrawnFrame) {
            const std::size_t read =
                file->read(out.data() + got * static_cast<std::size_t>(file->channels()),
                           kFramesPerDrawnFrame - got);
            got += read;
            if (read == 0) {
                file->rewind(); // the loop's end, as the stream wraps
            }
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kFramesPerDrawnFrame));
}
BENCHMARK_CAPTURE(MusicDecodePerFrame, ogg_vorbis, kOgg)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(MusicDecodePerFrame, wav_pcm16, kWav)->Unit(benchmark::kMicrosecond);

} // namespace
