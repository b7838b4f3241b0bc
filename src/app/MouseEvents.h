#pragma once
// Mouse motion and mouse buttons, in window pixels (origin top left).

#include <cstdint>

#include "app/InputEvent.h"

// Motion. Button bits held: 1 left, 2 middle, 4 right.
class MouseMotionEvent final : public InputEvent {
public:
    std::string describe() const override;
    bool isMouseMotion() const override { return true; }
    void assign(const RawEvent& raw) override;

    std::int32_t buttons() const { return buttons_; }
    std::int32_t x() const { return x_; }
    std::int32_t y() const { return y_; }
    std::int32_t dx() const { return dx_; }
    std::int32_t dy() const { return dy_; }

private:
    std::int32_t buttons_ = 0;
    std::int32_t x_ = 0, y_ = 0;   // unsigned 16-bit values
    std::int32_t dx_ = 0, dy_ = 0; // signed 16-bit values
};

// A button pressed or released: 1 left, 2 middle, 3 right, others (the wheel)
// as the window system numbers them.
class MouseButtonEvent final : public InputEvent {
public:
    static constexpr std::int32_t kLeft = 1;
    static constexpr std::int32_t kMiddle = 2;
    static constexpr std::int32_t kRight = 3;

    std::string describe() const override;
    bool isMouseButton() const override { return true; }
    void assign(const RawEvent& raw) override;

    bool pressed() const { return state_ == 1; }
    std::int32_t button() const { return button_; }
    bool isLeft() const { return button_ == kLeft; }
    bool isRight() const { return button_ == kRight; }
    std::int32_t x() const { return x_; }
    std::int32_t y() const { return y_; }

private:
    std::int32_t state_ = 0; // 1 pressed, 0 released
    std::int32_t button_ = 0;
    std::int32_t x_ = 0, y_ = 0;
};
