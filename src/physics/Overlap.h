#pragma once
// The two geometric tests behind the shapes' double dispatch. Each appends at
// most one contact and answers whether the shapes touch; touching exactly is
// no contact.

struct CollisionResult;
class CircleShape;
class PlaneShape;

// Normal from first toward second, depth = overlap (positive), point in the
// middle of the overlapping stretch on the line of centres.
bool overlapCircles(const CircleShape& first, const CircleShape& second, CollisionResult& result);

// Normal = -plane normal (from the circle into the plane), depth = signed
// distance minus radius (negative). With reverse the new contact's normal is
// turned round, for a plane that was asked on behalf of a circle.
bool overlapCirclePlane(const CircleShape& circle, const PlaneShape& plane, CollisionResult& result,
                        bool reverse);
