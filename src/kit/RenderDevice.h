#pragma once
// The OpenGL 1.x render device the game draws with.
//
// What callers may rely on:
// - One device per window; `current()` is the device most recently created.
// - beginFrame presents the previous finished frame (buffer swap) and starts a
//   new one; endFrame finishes it and updates the measured frame rate:
//   with dt the time since the previous frame ended (since construction for
//   the first), w = dt clamped to [0.07, 1], rate += w * (1/dt - rate),
//   starting from 0; dt of exactly 0 counts as 0.0001 with w = 0.07; an
//   infinite or NaN rate becomes 1000000 and a negative one 0.
// - pushState/popState save and restore every piece of state set here
//   (attributes, the projection and texture matrices, the object transform,
//   the current colour and texture coordinate).
// - push2D enters two-dimensional mode: pushState, depth test, lighting,
//   face culling and depth writes off, identity object transform, an
//   orthographic projection of the current viewport in pixels (y down).
// - Viewports are given in window pixels with the origin at the top left.
// - Camera boxes map to orthographic projections with y pointing down the
//   screen and a larger z nearer to the viewer.
// - Vertices between beginQuads and endQuads take the current colour and
//   texture coordinate, as in immediate mode.
// - The object transform is applied to each vertex on the processor;
//   OpenGL's modelview matrix stays the identity.
// - Batching (on by default) changes how quads reach OpenGL, never what is
//   drawn: consecutive quads under unchanged state go out as one vertex
//   array, in the order given, with the very numbers immediate mode would
//   send. Every state change draws the pending quads first; binding the
//   texture that is already bound is no change; a quad of colour alpha 0
//   or less under an alpha test that rejects alpha 0 is not sent at all.
//   Off, every vertex goes out through immediate mode. Switch it only
//   between frames.
// - readFrontBuffer copies the newest finished frame as 3-channel RGB, top
//   row first: the frame waiting to be presented while there is one (it is
//   still whole in the back buffer, and on screen an instant later), else the
//   frame on screen. Software OpenGL under X (Mesa's llvmpipe) reads the
//   front buffer as black, so the back buffer is preferred whenever it holds
//   a finished frame.

#include "kit/Image.h"
#include "kit/Matrix3.h"
#include "kit/QuadBatch.h"
#include "kit/Vector3.h"

#include <cstddef>
#include <vector>

class Texture;
class Window;

class RenderDevice {
public:
    explicit RenderDevice(Window& window);
    ~RenderDevice();
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    static RenderDevice* current();

    Window& window() { return window_; }
    int width() const;
    int height() const;

    // Frames
    void beginFrame();
    void endFrame();
    double frameRate() const { return frameRate_; }
    // Frees what the device allocated; afterwards only destruction is allowed.
    void cleanup();

    // Buffers
    void setClearColour(float r, float g, float b, float a);
    void clear(bool colour = true, bool depth = true, bool stencil = true);

    // State
    void pushState();
    void popState();
    void push2D();
    void pop2D();
    void setViewport(float x0, float y0, float x1, float y1);
    void setProjectionOrtho(float left, float right, float top, float bottom, float nearZ,
                            float farZ);
    void setObjectToWorld(const Matrix3& rotation, const Vector3& translation);
    void setColour(float r, float g, float b, float a);
    void setTexture(const Texture* texture); // nullptr: untextured
    void setTextureMatrixScale(float sx, float sy);
    void setBlendAlpha(bool enabled);
    void setAlphaTest(bool enabled, float reference, bool greaterOrEqual);
    void setDepthTest(bool enabled);
    void setDepthWrite(bool enabled);
    void setColourWrite(bool enabled);
    void setStencilTest(bool enabled);
    void setLighting(bool enabled);

    // Immediate-mode quads
    void beginQuads();
    void texCoord(float u, float v);
    void vertex(float x, float y, float z);
    void endQuads();

    // Batching
    void setBatching(bool enabled);
    bool batching() const { return batching_; }
    // Draws the pending quads now.
    void flush();
    // Drops what the device knows of a texture about to be deleted, after
    // drawing the quads that still use it.
    void forgetTexture(unsigned glName);
    // Draw calls (vertex arrays, or glBegin/glEnd pairs without batching)
    // the last finished frame made for its quads.
    std::size_t quadDrawsLastFrame() const { return quadDrawsLastFrame_; }

    // Screenshots
    Image readFrontBuffer() const;

private:
    static constexpr long kUnknownTexture = -1;

    void drawPending() {
        if (!batch_.empty()) {
            batch_.flush();
        }
    }

    Window& window_;
    double lastFrameEnd_ = 0.0;
    double frameRate_ = 0.0;
    bool frameOpen_ = false;
    bool framePending_ = false; // a finished frame waits to be presented
    int viewportX_ = 0, viewportY_ = 0, viewportW_ = 0, viewportH_ = 0;
    bool batching_ = true;
    QuadBatch batch_;
    std::vector<QuadBatch::Current> savedCurrent_; // one per pushState
    long boundTexture_ = kUnknownTexture;          // 0: untextured
    std::size_t immediateDraws_ = 0;
    std::size_t quadDrawsLastFrame_ = 0;
};
