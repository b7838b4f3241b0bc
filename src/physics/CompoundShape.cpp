#include "physics/CompoundShape.h"

namespace {

// Every child is asked, even after one has touched.
template <class Ask> bool askEveryChild(const std::vector<const Shape*>& children, Ask ask) {
    bool touched = false;
    for (const Shape* child : children) {
        touched = ask(*child) || touched;
    }
    return touched;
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
