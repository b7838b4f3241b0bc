// The entry point: plays, shows a recorded game, or checks one (see
// CommandLine).

#include "app/EventSource.h"
#include "app/StateMachine.h"
#include "main/CommandLine.h"
#include "main/ReplayCheck.h"
#include "main/StartUp.h"
#include "world/PlayState.h"
#include "world/ReplayPlayback.h"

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
        startUp();
        playState.recorder().setEnabled(true);
        break;
    }
    stateMachine.setEventSource(&eventSource);
    stateMachine.addState(kPlayStateId, &playState);
    stateMachine.run(kPlayStateId); // until the quit key or the window's close request
    shutDown();
    return 0;
}
