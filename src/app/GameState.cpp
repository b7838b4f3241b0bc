/*
 * Runs one frame of a state in a fixed order: clock, events, steps, drawing.
 */
#include "app/GameState.h"

#include "app/EventSource.h"

void GameState::run(EventSource* source) {
    clock_.tick();
    if (source) {
        processEvents(*source);
    }
    stepFrame();
    if (redrawRequested_ || redrawAlways_) {
        // A redraw requested during events, update or draw is met in this same frame; one
        // requested inside render is cleared with it.
        render();
        redrawRequested_ = false;
    }
}

void GameState::processEvents(EventSource& source) {
    // Every event queued now is handled before any step of this frame.
    source.beginEvents();
    while (source.pollEvent()) {
        handleEvent(source.current());
    }
    source.endEvents();
}

void GameState::stepFrame() {
    const std::int32_t steps = clock_.stepsThisFrame();
    // With no step granted, update is skipped but draw still runs.
    for (std::int32_t i = 0; i < steps; ++i) {
        update(clock_.scaledStep());
    }
    draw(clock_.frameTime());
}
