// The entry point. Command-line arguments are not used.

#include "app/EventSource.h"
#include "app/StateMachine.h"
#include "main/StartUp.h"
#include "world/PlayState.h"

namespace {

constexpr int kPlayStateId = 0;

} // namespace

int main() {
    startUp();
    stateMachine.setEventSource(&eventSource);
    stateMachine.addState(kPlayStateId, &playState);
    stateMachine.run(kPlayStateId); // until the quit key or the window's close request
    shutDown();
    return 0;
}
