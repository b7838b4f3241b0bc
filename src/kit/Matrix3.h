#pragma once
// 3 x 3 float matrix, row-major: m[row][column]. Used for the turn of a
// sprite about the z axis. Plain value type.

#include <cmath>

#include "kit/Vector3.h"

struct Matrix3 {
    float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

    static Matrix3 identity() { return Matrix3{}; }

    // Rows (cos a, -sin a, 0), (sin a, cos a, 0), (0, 0, 1): the own x axis
    // points along (cos a, sin a).
    static Matrix3 rotationZ(float angle) {
        Matrix3 r;
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        r.m[0][0] = c;
        r.m[0][1] = -s;
        r.m[1][0] = s;
        r.m[1][1] = c;
        return r;
    }

    Vector3 operator*(const Vector3& v) const {
        return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z,
                m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
                m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
    }

    Matrix3 transpose() const {
        Matrix3 t;
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) {
                t.m[r][c] = m[c][r];
            }
        }
        return t;
    }
};
