#pragma once
// Shapes as signed distance functions in design units: negative inside,
// positive outside, the value being (close to) the distance to the edge.
// Distances make antialiased edges, strokes, offsets and glows one-liners.
// Every shape also carries a bounding box so that painting it only visits
// the pixels it can touch.

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

struct Vec2 {
    double x = 0, y = 0;
    Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    Vec2 operator*(double s) const { return {x * s, y * s}; }
    double dot(Vec2 o) const { return x * o.x + y * o.y; }
    double length() const { return std::sqrt(x * x + y * y); }
};

// Unit vector of a compass angle in the picture: 0 points down the picture (+y),
// as angle 0 points along +y in the game world.
inline Vec2 direction(double angle) {
    return {-std::sin(angle), std::cos(angle)};
}

struct Box {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    Box grown(double margin) const { return {x0 - margin, y0 - margin, x1 + margin, y1 + margin}; }
    Box joined(const Box& o) const {
        return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
    }
};

struct Shape {
    std::function<double(Vec2)> distance;
    Box bounds;
    double operator()(Vec2 p) const { return distance(p); }
};

Shape circle(Vec2 centre, double radius);
Shape ellipse(Vec2 centre, double rx, double ry);
Shape rectangle(Vec2 min, Vec2 max, double cornerRadius = 0);
// Segment from a to b with round caps, `width` across.
Shape capsule(Vec2 a, Vec2 b, double width);
// Closed polygon through the points, in order.
Shape polygon(std::vector<Vec2> points);
// Regular polygon or star: `points` tips at radius outer, valleys at radius
// inner (inner = outer * cos(pi / points) gives a plain regular polygon).
Shape star(Vec2 centre, int points, double outer, double inner, double rotation);

Shape unite(const Shape& a, const Shape& b);
Shape intersect(const Shape& a, const Shape& b);
Shape subtract(const Shape& a, const Shape& b);
// The band of `width` centred on the edge of a shape.
Shape outline(const Shape& s, double width);
// Grows (positive) or shrinks (negative) a shape by `amount`.
Shape offset(const Shape& s, double amount);
// The shape turned by `angle` (radians, clockwise on the picture) about `pivot`.
Shape rotated(const Shape& s, double angle, Vec2 pivot);
// Copies of a shape turned about `pivot` at `count` even steps.
Shape repeatedAround(const Shape& s, int count, Vec2 pivot);
