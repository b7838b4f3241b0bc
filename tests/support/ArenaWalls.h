#pragma once
// The arena's four walls as plain shapes, in the arena's child order, for
// tests and benchmarks that need a field without the arena entity. The field
// is the rectangle from (-0.5, -0.5) to (9.7, 7.5).

#include "physics/CompoundShape.h"
#include "physics/PlaneShape.h"

struct ArenaWalls {
    ArenaWalls() {
        const float normals[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
        const float points[4][2] = {{-0.5f, 0}, {0, -0.5f}, {9.7f, 0}, {0, 7.5f}};
        for (int i = 0; i < 4; ++i) {
            planes[i].setNormal(normals[i][0], normals[i][1]);
            planes[i].setPoint(points[i][0], points[i][1]);
            compound.addChild(planes[i]);
        }
    }
    // The compound points at the planes: never copied.
    ArenaWalls(const ArenaWalls&) = delete;
    ArenaWalls& operator=(const ArenaWalls&) = delete;

    PlaneShape planes[4];
    CompoundShape compound;
};
