/*
 * Answers each shape query by putting it to the children and merging what they say. The collision
 * tests hand every child the same result through askEveryChild; the two box queries share
 * combineChildren and differ only in the member functions they pass it.
 */
#include "physics/CompoundShape.h"

#include "physics/Bounds.h"

namespace {

// Every child is asked, even after one has touched.
template <class Ask> bool askEveryChild(const std::vector<const Shape*>& children, Ask ask) {
    bool touched = false;
    for (const Shape* child : children) {
        // The child is asked first: with touched on the left, || would skip the children after the
        // first touch.
        touched = ask(*child) || touched;
    }
    return touched;
}

// The children's boxes of one kind, combined; false if any child has none.
bool combineChildren(const std::vector<const Shape*>& children, Bounds& box,
                     bool (Shape::*boxOf)(Bounds&) const, void (Bounds::*combine)(const Bounds&)) {
    if (children.empty()) {
        return false;
    }
    for (std::size_t i = 0; i < children.size(); ++i) {
        Bounds child;
        if (!(children[i]->*boxOf)(child)) {
            // box may already hold the earlier children's part, so it counts only when true is
            // returned.
            return false;
        }
        if (i == 0) {
            box = child;
        } else {
            (box.*combine)(child);
        }
    }
    return true;
}

} // namespace

bool CompoundShape::collide(const Shape& other, CollisionResult& result) const {
    return askEveryChild(children,
                         [&](const Shape& child) { return child.collide(other, result); });
}

bool CompoundShape::collideWithCircle(const CircleShape& circle, CollisionResult& result) const {
    return askEveryChild(
        children, [&](const Shape& child) { return child.collideWithCircle(circle, result); });
}

bool CompoundShape::collideWithPlane(const PlaneShape& plane, CollisionResult& result) const {
    return askEveryChild(children,
                         [&](const Shape& child) { return child.collideWithPlane(plane, result); });
}

bool CompoundShape::bounds(Bounds& box) const {
    return combineChildren(children, box, &Shape::bounds, &Bounds::include);
}

bool CompoundShape::clearBox(Bounds& box) const {
    // Clear spans 0 to 10 and 4 to 12 leave 4 to 10; spans that lie apart leave low above high,
    // which no proper box is strictly inside.
    return combineChildren(children, box, &Shape::clearBox, &Bounds::intersect);
}
