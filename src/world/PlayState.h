#pragma once
// The play state: the one game state, registered under id 0.
//
// For now it shows an empty arena: every frame clears the window, and the
// game keys that end the run work (the quit key and the window's close
// request). Pause and screenshot keys are recognised and consumed, so they
// never fall through to other handling.

#include "app/GameState.h"

class PlayState : public GameState {
public:
    void handleEvent(const InputEvent& event) override;
    void render() override;
    void update(float stepSeconds) override;
    void draw(float frameSeconds) override;
    void enter() override;
    void leave() override;
};

extern PlayState playState;
