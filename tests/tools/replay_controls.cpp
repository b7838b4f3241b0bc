// replay_controls: the way a player moved through a recorded game, as its
// replay holds it, for the network game's end-to-end tests to set against
// the keys they pressed.
//
//   replay_controls FILE PLAYER   (PLAYER: 1 or 2)
//
// Prints one letter for each run of steps the player moved one way (w up,
// a left, s down, d right, as the default keys; ? any other way), with the
// steps at rest between runs left out, so that a key held, let go and held
// again is one letter; then a line "moved N of M steps"; then one
// "menu toggled T times, slow motion over S steps" (the host's keys, which
// a network game carries to both sides). Exits 1 when the file cannot be
// read.
#include "replay/ReplayReader.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

char wayOf(const Vector2& direction) {
    if (direction.x == 0.0f && direction.y == 0.0f) {
        return 0;
    }
    if (direction.y == 0.0f) {
        return direction.x > 0.0f ? 'd' : 'a';
    }
    if (direction.x == 0.0f) {
        return direction.y > 0.0f ? 's' : 'w';
    }
    return '?';
}

} // namespace

int main(int argc, char** argv) {
    const int player = argc == 3 ? std::atoi(argv[2]) : 0;
    if (player < 1 || player > FrameInput::kPlayers) {
        std::fputs("usage: replay_controls FILE PLAYER (1 or 2)\n", stderr);
        return 2;
    }
    ReplayReader reader;
    if (!reader.open(argv[1], std::nullopt)) {
        std::fprintf(stderr, "replay_controls: %s\n", reader.error().c_str());
        return 1;
    }
    std::string ways;
    std::uint64_t moved = 0;
    std::uint64_t steps = 0;
    std::uint64_t toggles = 0;
    std::uint64_t slowSteps = 0;
    ReplayFrame frame;
    while (reader.next(frame)) {
        steps += frame.input.steps;
        toggles += frame.input.toggleMenu ? 1 : 0;
        slowSteps += frame.input.slowMotion ? frame.input.steps : 0;
        const char way = wayOf(frame.input.players[player - 1].direction);
        if (way == 0 || frame.input.steps == 0) {
            continue;
        }
        moved += frame.input.steps;
        if (ways.empty() || ways.back() != way) {
            ways += way;
        }
    }
    std::printf(
        "%s\nmoved %llu of %llu steps\nmenu toggled %llu times, slow motion over %llu steps\n",
        ways.c_str(), static_cast<unsigned long long>(moved),
        static_cast<unsigned long long>(steps), static_cast<unsigned long long>(toggles),
        static_cast<unsigned long long>(slowSteps));
    return 0;
}
