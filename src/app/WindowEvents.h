#pragma once
// Events about the window itself: focus changes and the close request.

#include <cstdint>

#include "app/InputEvent.h"

// Focus gained or lost. State bits: 1 mouse focus, 2 input focus, 4 active.
class ActiveEvent final : public InputEvent {
public:
    std::string describe() const override;
    bool isActive() const override { return true; }
    void assign(const RawEvent& raw) override;

    std::int32_t state() const { return state_; }
    bool gained() const { return gained_; }

private:
    std::int32_t state_ = 0;
    bool gained_ = false;
};

// The window was asked to close.
class QuitEvent final : public InputEvent {
public:
    std::string describe() const override { return "Quit Event"; }
    bool isQuit() const override { return true; }
    void assign(const RawEvent&) override {}
};
