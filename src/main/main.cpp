// The entry point: plays, shows a recorded game, or checks one (see
// CommandLine).

#include "app/EventSource.h"
#include "app/StateMachine.h"
#include "app/SystemSettings.h"
#include "kit/Console.h"
#include "main/CommandLine.h"
#include "main/FindGames.h"
#include "main/ReplayCheck.h"
#include "main/StartUp.h"
#include "netgame/NetworkGame.h"
#include "netgame/PlayTogetherScreen.h"
#include "replay/ReplayPlayback.h"
#include "world/GameWorld.h"
#include "world/PlayState.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kPlayStateId = 0;
constexpr int kUsageError = 2;

} // namespace

int main(int argc, char** argv) {
    const std::string program = argc > 0 && argv[0][0] != '\0' ? argv[0] : "corvantis";
    const CommandLine line =
        CommandLine::parse(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    switch (line.mode) {
    case CommandLine::Mode::Usage:
        if (!line.error.empty()) {
            std::fprintf(stderr, "%s: %s\n%s", program.c_str(), line.error.c_str(),
                         usageText(program).c_str());
            return kUsageError;
        }
        std::fputs(usageText(program).c_str(), stdout);
        return 0;
    case CommandLine::Mode::Verify:
        return verifyReplay(line.file);
    case CommandLine::Mode::FindGames:
        readSystemSettings();
        return findGames(line.address, static_cast<std::uint16_t>(
                                           line.port != 0 ? line.port : systemSettings.net_port));
    case CommandLine::Mode::Replay: {
        // The content's rules are read before main: a file that cannot be
        // played is refused before any window opens.
        std::unique_ptr<ReplayPlayback> playback = openReplay(line.file);
        if (!playback) {
            return 1;
        }
        startUp();
        playState.watch(std::move(playback));
        break;
    }
    case CommandLine::Mode::Play:
    case CommandLine::Mode::Host:
    case CommandLine::Mode::Join:
        startUp();
        playState.recorder().setEnabled(true);
        break;
    }
    // The network game lives as long as the play state runs; a game that
    // cannot host or join says why, on the console and on the screen, and is
    // the local game.
    NetworkGame network;
    const auto port =
        static_cast<std::uint16_t>(line.port != 0 ? line.port : systemSettings.net_port);
    const auto timeoutMs = static_cast<std::uint32_t>(systemSettings.net_timeout * 1000.0f);
    if (line.mode == CommandLine::Mode::Host) {
        network.host(port, timeoutMs);
        playState.setSharedGame(&network);
    } else if (line.mode == CommandLine::Mode::Join) {
        network.join(line.address, port, line.code, timeoutMs);
        playState.setSharedGame(&network);
    }
    // The menu's "Play together" hosts and joins with the same game.
    PlayTogetherScreen together(network);
    playState.setTogetherScreen(&together);
    stateMachine.setEventSource(&eventSource);
    stateMachine.addState(kPlayStateId, &playState);
    stateMachine.run(kPlayStateId); // until the quit key or the window's close request
    playState.setSharedGame(nullptr);
    playState.setTogetherScreen(nullptr);
    // After a game shared with somebody: what the last game's steps played,
    // to set against its replay's (the last frame's too, which no drawing
    // played), for a rolled-back game must sound each step once.
    if (network.everShared()) {
        gameWorld.playEffects();
        consoleLine("The last game's steps: " + soundCountsText(gameWorld.effects().soundCounts()) +
                    ".");
    }
    shutDown();
    return 0;
}
