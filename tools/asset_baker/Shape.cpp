/*
 * Builds shapes as closures that return a signed distance, paired with a bounding box. Primitives
 * compute the distance from geometry; the combining functions capture copies of their operands, so
 * a result stays valid after they are gone and a query runs down the whole tree of closures. Union
 * takes the smaller distance, intersection the larger, and subtraction intersects with the negated
 * second shape.
 */
#include "Shape.h"

#include <numbers>

Shape circle(Vec2 c, double r) {
    return {[=](Vec2 p) { return (p - c).length() - r; }, {c.x - r, c.y - r, c.x + r, c.y + r}};
}

Shape ellipse(Vec2 c, double rx, double ry) {
    // Scaled circle distance: exact on the axes, close enough elsewhere for
    // the small eccentricities used here.
    double k = std::min(rx, ry);
    return {[=](Vec2 p) {
                Vec2 q = p - c;
                return (Vec2{q.x / rx, q.y / ry}.length() - 1.0) * k;
            },
            {c.x - rx, c.y - ry, c.x + rx, c.y + ry}};
}

Shape rectangle(Vec2 lo, Vec2 hi, double r) {
    Vec2 centre = (lo + hi) * 0.5;
    Vec2 half = (hi - lo) * 0.5;
    return {[=](Vec2 p) {
                // The absolute value folds all four corners into one, and adding r measures from
                // the centre of the corner arc. With half sizes 5 and 2 and r = 1, a point 7 right
                // of the centre gives qx = 3, qy = -1 and a distance of 3 + 0 - 1 = 2.
                double qx = std::abs(p.x - centre.x) - half.x + r;
                double qy = std::abs(p.y - centre.y) - half.y + r;
                double outside = Vec2{std::max(qx, 0.0), std::max(qy, 0.0)}.length();
                return outside + std::min(std::max(qx, qy), 0.0) - r;
            },
            {lo.x, lo.y, hi.x, hi.y}};
}

Shape capsule(Vec2 a, Vec2 b, double width) {
    double r = width / 2;
    return {
        [=](Vec2 p) {
            Vec2 ab = b - a;
            double len2 = ab.dot(ab);
            // Coinciding end points have no direction, so t stays 0 and the capsule becomes a
            // circle.
            double t = len2 > 0 ? std::clamp((p - a).dot(ab) / len2, 0.0, 1.0) : 0.0;
            return (p - (a + ab * t)).length() - r;
        },
        Box{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)}.grown(
            r)};
}

Shape polygon(std::vector<Vec2> pts) {
    Box box{pts[0].x, pts[0].y, pts[0].x, pts[0].y};
    for (Vec2 p : pts) {
        box = box.joined({p.x, p.y, p.x, p.y});
    }
    return {[pts](Vec2 p) {
                // Distance to the nearest edge, signed by the even-odd rule.
                double best = 1e30;
                bool inside = false;
                for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
                    Vec2 a = pts[j], b = pts[i];
                    Vec2 e = b - a, w = p - a;
                    // Neighbouring points, the last and first included, must differ, or e.dot(e)
                    // is zero.
                    double t = std::clamp(w.dot(e) / e.dot(e), 0.0, 1.0);
                    best = std::min(best, (w - e * t).length());
                    // Counts the edges crossed by a ray toward +x; the first test also rules out
                    // horizontal edges, which would divide by zero below.
                    if ((a.y > p.y) != (b.y > p.y) &&
                        p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) {
                        inside = !inside;
                    }
                }
                return inside ? -best : best;
            },
            box};
}

Shape star(Vec2 c, int points, double outer, double inner, double rotation) {
    std::vector<Vec2> pts;
    for (int i = 0; i < 2 * points; ++i) {
        double angle = rotation + i * std::numbers::pi / points;
        pts.push_back(c + direction(angle) * (i % 2 == 0 ? outer : inner));
    }
    return polygon(pts);
}

Shape unite(const Shape& a, const Shape& b) {
    return {[=](Vec2 p) { return std::min(a(p), b(p)); }, a.bounds.joined(b.bounds)};
}

Shape intersect(const Shape& a, const Shape& b) {
    return {[=](Vec2 p) { return std::max(a(p), b(p)); }, a.bounds};
}

Shape subtract(const Shape& a, const Shape& b) {
    return {[=](Vec2 p) { return std::max(a(p), -b(p)); }, a.bounds};
}

Shape outline(const Shape& s, double width) {
    return {[=](Vec2 p) { return std::abs(s(p)) - width / 2; }, s.bounds.grown(width / 2)};
}

Shape offset(const Shape& s, double amount) {
    // A shrunk shape keeps its old box, which still encloses it.
    return {[=](Vec2 p) { return s(p) - amount; }, s.bounds.grown(std::max(amount, 0.0))};
}

Shape rotated(const Shape& s, double angle, Vec2 pivot) {
    double c = std::cos(angle), sn = std::sin(angle);
    // Bounds: turn the corners of the original box.
    Box b = s.bounds;
    Box out{1e30, 1e30, -1e30, -1e30};
    for (Vec2 corner : {Vec2{b.x0, b.y0}, Vec2{b.x1, b.y0}, Vec2{b.x0, b.y1}, Vec2{b.x1, b.y1}}) {
        Vec2 q = corner - pivot;
        Vec2 r = pivot + Vec2{q.x * c - q.y * sn, q.x * sn + q.y * c};
        out = out.joined({r.x, r.y, r.x, r.y});
    }
    return {[=](Vec2 p) {
                Vec2 q = p - pivot;
                // Turns the query point back by the angle, which has the effect of turning the
                // shape forward.
                return s(pivot + Vec2{q.x * c + q.y * sn, -q.x * sn + q.y * c});
            },
            out};
}

Shape repeatedAround(const Shape& s, int count, Vec2 pivot) {
    Shape result = s;
    for (int i = 1; i < count; ++i) {
        // Each copy turns the original s, so count = 3 gives 0, 120 and 240 degrees.
        result = unite(result, rotated(s, 2 * std::numbers::pi * i / count, pivot));
    }
    return result;
}
