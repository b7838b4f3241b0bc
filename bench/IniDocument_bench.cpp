// Parsing cost of settings files against their size. Bytes per second should
// stay flat as single lines grow from a kilobyte to eight megabytes and as
// files grow in lines: a parse that slowed with length would show here.
#include "config/IniDocument.h"

#include <benchmark/benchmark.h>
#include <fstream>
#include <string>

namespace {

void writeFile(const char* name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
}

// One section with one key line whose value is `length` bytes long.
void OneLongLine(benchmark::State& state) {
    const auto length = static_cast<std::size_t>(state.range(0));
    writeFile("bench_long_line.ini", "[s]\nkey = " + std::string(length, 'x') + "\n");
    for (auto _ : state) {
        IniDocument document("bench_long_line.ini");
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * length));
}
BENCHMARK(OneLongLine)->RangeMultiplier(8)->Range(1 << 10, 1 << 23)->Unit(benchmark::kMillisecond);

// Many short sections and keys, as in config.ini but longer.
void ManyLines(benchmark::State& state) {
    const auto sections = static_cast<int>(state.range(0));
    std::string text;
    for (int i = 0; i < sections; ++i) {
        text += "[section " + std::to_string(i) + "/child " + std::to_string(i) + "]\n";
        for (int k = 0; k < 8; ++k) {
            text += "key" + std::to_string(k) + " = " + std::to_string(i * k) + " ; comment\n";
        }
    }
    writeFile("bench_many_lines.ini", text);
    for (auto _ : state) {
        IniDocument document("bench_many_lines.ini");
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(ManyLines)->RangeMultiplier(8)->Range(8, 1 << 15)->Unit(benchmark::kMillisecond);

} // namespace
