/*
 * Arithmetic on pairs of floats: the binary operators return new values, the compound ones change
 * the left side and return it for chaining, and length() takes the root of squaredLength().
 */
#pragma once
// Two-component float vector with inline arithmetic. Plain value type.

#include <cmath>

struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vector2 operator+(const Vector2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(const Vector2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vector2& operator+=(const Vector2& o) { x += o.x; y += o.y; return *this; }
    constexpr Vector2& operator-=(const Vector2& o) { x -= o.x; y -= o.y; return *this; }
    constexpr Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
    // Exact comparison of both floats, with no tolerance; a NaN component makes a vector unequal
    // even to itself.
    constexpr bool operator==(const Vector2&) const = default;

    constexpr float dot(const Vector2& o) const { return x * o.x + y * o.y; }
    // Enough to compare distances without the cost of a root: (3, 4) gives 25 where length() gives
    // 5.
    constexpr float squaredLength() const { return x * x + y * y; }
    float length() const { return std::sqrt(squaredLength()); }
};

constexpr Vector2 operator*(float s, const Vector2& v) { return v * s; }
