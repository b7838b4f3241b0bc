#pragma once
// Quads gathered on the processor and handed to OpenGL as one vertex array.
//
// Sending every vertex through its own immediate-mode calls, and every
// sprite under its own modelview matrix, makes each sprite a draw of its own.
// The batch instead keeps the current colour, texture coordinate and object
// transform itself, transforms each vertex as it arrives and stores it with
// its colour and texture coordinate, so that consecutive quads under the
// same OpenGL state become one glDrawArrays(GL_QUADS) call, in their order.
//
// What callers may rely on:
// - add() takes a position in object coordinates and stores toWorld of it
//   with the current colour and texture coordinate.
// - flush() draws what is pending with the OpenGL state in force at that
//   moment, under whatever modelview OpenGL holds (the identity, for the
//   render device). Anything that changes OpenGL state must flush first.
// - Every vertex carries its colour; OpenGL's current colour and texture
//   coordinate are left undefined by a flush.
// - While dropTransparent is set (the alpha test rejects alpha 0), a quad
//   whose four vertices have a colour alpha of 0 or less is dropped: every
//   fragment of it would be discarded. Full-screen pictures faded out to
//   nothing cost nothing then.
// - The batch never holds more than kMaxQuads quads: it flushes itself when
//   full, at a quad's end, which changes nothing on screen.

#include "kit/Matrix3.h"
#include "kit/Vector3.h"

#include <cstddef>
#include <vector>

class QuadBatch {
public:
    static constexpr std::size_t kMaxQuads = 4096;

    // What immediate mode would call the current vertex state.
    struct Current {
        float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        float texCoord[2] = {0.0f, 0.0f};
        Matrix3 rotation;
        Vector3 translation;
        bool dropTransparent = false;
    };

    QuadBatch();

    void setColour(float r, float g, float b, float a);
    void setTexCoord(float u, float v);
    void setTransform(const Matrix3& rotation, const Vector3& translation);
    void setDropTransparent(bool drop) { current_.dropTransparent = drop; }
    // rotation * (x, y, z) + translation, summed in a fixed order so that a
    // quad comes out the same whichever way it is sent.
    Vector3 toWorld(float x, float y, float z) const;
    void add(float x, float y, float z);
    void flush();

    bool empty() const { return vertices_.empty(); }
    const Current& current() const { return current_; }
    void restore(const Current& current) { current_ = current; }
    // glDrawArrays calls since the counter was last reset.
    std::size_t draws() const { return draws_; }
    void resetDraws() { draws_ = 0; }

private:
    struct Vertex {
        float x, y, z;
        float u, v;
        float r, g, b, a;
    };

    Current current_;
    std::vector<Vertex> vertices_; // storage kept between flushes
    std::size_t draws_ = 0;
};
