/*
 * Gathers transformed vertices in vertices_ and draws them from there as one client-side array.
 * The setters only change current_, which add copies into each vertex, so later changes leave
 * stored vertices alone. At each quad's end add erases the quad, flushes a full batch or leaves
 * the quad pending; a last flush by the caller draws what remains.
 */
#include "kit/QuadBatch.h"

#include <GL/gl.h>
#include <algorithm>
#include <cstddef>

namespace {

constexpr std::size_t kVerticesPerQuad = 4;

} // namespace

QuadBatch::QuadBatch() {
    // Room for 4096 * 4 = 16384 vertices, the number at which add flushes, so push_back never has
    // to reallocate.
    vertices_.reserve(kMaxQuads * kVerticesPerQuad);
}

void QuadBatch::setColour(float r, float g, float b, float a) {
    current_.colour[0] = r;
    current_.colour[1] = g;
    current_.colour[2] = b;
    current_.colour[3] = a;
}

void QuadBatch::setTexCoord(float u, float v) {
    current_.texCoord[0] = u;
    current_.texCoord[1] = v;
}

void QuadBatch::setTransform(const Matrix3& rotation, const Vector3& translation) {
    current_.rotation = rotation;
    current_.translation = translation;
}

Vector3 QuadBatch::toWorld(float x, float y, float z) const {
    const auto& m = current_.rotation.m;
    const Vector3& t = current_.translation;
    return {m[0][0] * x + m[0][1] * y + m[0][2] * z + t.x,
            m[1][0] * x + m[1][1] * y + m[1][2] * z + t.y,
            m[2][0] * x + m[2][1] * y + m[2][2] * z + t.z};
}

void QuadBatch::add(float x, float y, float z) {
    const Vector3 p = toWorld(x, y, z);
    const float* c = current_.colour;
    // The values must follow the field order of Vertex: position, texture coordinate, colour.
    vertices_.push_back(
        {p.x, p.y, p.z, current_.texCoord[0], current_.texCoord[1], c[0], c[1], c[2], c[3]});
    if (vertices_.size() % kVerticesPerQuad != 0) {
        return;
    }
    // OpenGL clamps colours to [0, 1], and a texel's alpha only scales the
    // colour's: such a quad leaves no fragment behind the alpha test.
    const auto quad = vertices_.end() - kVerticesPerQuad;
    // One vertex with alpha above 0 keeps the quad, since interpolation can make part of it
    // visible. The flag is read only here, at the fourth vertex.
    if (current_.dropTransparent &&
        std::all_of(quad, vertices_.end(), [](const Vertex& v) { return v.a <= 0.0f; })) {
        vertices_.erase(quad, vertices_.end());
    } else if (vertices_.size() >= kMaxQuads * kVerticesPerQuad) {
        flush();
    }
}

void QuadBatch::flush() {
    // A quad left unfinished is dropped, as glEnd drops it.
    const std::size_t count = vertices_.size() - vertices_.size() % kVerticesPerQuad;
    if (count > 0) {
        constexpr GLsizei stride = sizeof(Vertex);
        const Vertex* first = vertices_.data();
        // Saves the caller's array pointers and enables; the matching pop restores them, so no
        // pointer into vertices_ stays set after the draw.
        glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glVertexPointer(3, GL_FLOAT, stride, &first->x);
        glTexCoordPointer(2, GL_FLOAT, stride, &first->u);
        glColorPointer(4, GL_FLOAT, stride, &first->r);
        glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(count));
        glPopClientAttrib();
        ++draws_;
    }
    // Runs even when nothing was drawn, so that leftover vertices cannot shift the grouping of the
    // next quad.
    vertices_.clear();
}
