#pragma once
// A key pressed or released. Key down and key up fill the same object and
// differ only in `pressed`. The key code is an SDL 1.2 key symbol (see
// KeyNames.h); the character is the Unicode translation of the key, if any.

#include <cstdint>

#include "app/InputEvent.h"

class KeyboardEvent final : public InputEvent {
public:
    // Modifier bits as the window system reports them.
    static constexpr std::int32_t kLeftShift = 0x1;
    static constexpr std::int32_t kRightShift = 0x2;
    static constexpr std::int32_t kLeftCtrl = 0x40;
    static constexpr std::int32_t kRightCtrl = 0x80;
    static constexpr std::int32_t kLeftAlt = 0x100;
    static constexpr std::int32_t kRightAlt = 0x200;
    static constexpr std::int32_t kLeftMeta = 0x400;
    static constexpr std::int32_t kRightMeta = 0x800;

    std::string describe() const override;
    bool isKeyboard() const override { return true; }
    void assign(const RawEvent& raw) override;

    bool pressed() const { return state_ == 1; }
    std::int32_t keyCode() const { return keyCode_; }
    std::int32_t modifiers() const { return modifiers_; }
    std::uint32_t character() const { return character_; }

private:
    std::int32_t state_ = 0; // 1 pressed, 0 released
    std::int32_t keyCode_ = 0;
    std::int32_t modifiers_ = 0;
    std::uint32_t character_ = 0; // 16-bit Unicode value
};
