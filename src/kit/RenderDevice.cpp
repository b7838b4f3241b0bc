/*
 * Drives fixed-function OpenGL for one window and queues quads in batch_ so that runs of them go
 * out together. Setters that change OpenGL state call drawPending first, because queued quads must
 * be drawn under the state they were given in; colour, texture coordinate and object transform go
 * to batch_ instead. beginFrame and endFrame bracket a frame, and the buffer swap waits for the
 * next beginFrame. The setters that touch the matrix mode leave it at modelview, and boundTexture_
 * remembers the last binding so that a repeated one costs nothing.
 */
#include "kit/RenderDevice.h"

#include "kit/Clock.h"
#include "kit/Texture.h"
#include "kit/Window.h"

#include <GL/gl.h>
#include <algorithm>
#include <cmath>

namespace {

RenderDevice* currentDevice = nullptr;

constexpr double kZeroFrameTime = 0.0001;  // stands in for a frame that took no time
constexpr double kMinimumWeight = 0.07;    // smoothing of the measured frame rate
constexpr double kRateCeiling = 1000000.0; // what an infinite rate reads as

} // namespace

// The window's OpenGL context must be current before this runs, since it sets OpenGL state at
// once.
RenderDevice::RenderDevice(Window& window) : window_(window) {
    currentDevice = this;
    lastFrameEnd_ = Clock::now();
    viewportW_ = window.width();
    viewportH_ = window.height();
    glViewport(0, 0, viewportW_, viewportH_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glClearColor(0, 0, 0, 1);
}

RenderDevice::~RenderDevice() {
    // A device created later may have taken over as current; destroying the older one must not
    // clear that.
    if (currentDevice == this) {
        currentDevice = nullptr;
    }
}

RenderDevice* RenderDevice::current() {
    return currentDevice;
}

int RenderDevice::width() const {
    return window_.width();
}
int RenderDevice::height() const {
    return window_.height();
}

void RenderDevice::beginFrame() {
    // Quads given since endFrame still belong in the back buffer, so they go out before the swap,
    // and before the counters restart.
    drawPending();
    batch_.resetDraws();
    immediateDraws_ = 0;
    if (framePending_) {
        window_.swapBuffers();
        framePending_ = false;
    }
    frameOpen_ = true;
}

void RenderDevice::endFrame() {
    // Flushed before counting, so that the last batch is part of this frame's figure.
    drawPending();
    quadDrawsLastFrame_ = batch_.draws() + immediateDraws_;
    frameOpen_ = false;
    framePending_ = true;

    const double now = Clock::now();
    double dt = now - lastFrameEnd_;
    lastFrameEnd_ = now;
    double weight;
    if (dt == 0.0) {
        dt = kZeroFrameTime;
        weight = kMinimumWeight;
    } else {
        // At dt = 0.016 the weight is 0.07 and the target 62.5, so a rate of 0 rises to 4.375. At
        // dt = 2 the weight is 1 and the rate becomes 0.5 at once.
        weight = dt < kMinimumWeight ? kMinimumWeight : (dt > 1.0 ? 1.0 : dt);
    }
    frameRate_ += weight * (1.0 / dt - frameRate_);
    // An infinite rate left in place would turn into NaN at the next update and stay so. A clock
    // that steps back makes dt negative, which can pull the rate below 0.
    if (!std::isfinite(frameRate_)) {
        frameRate_ = kRateCeiling;
    } else if (frameRate_ < 0.0) {
        frameRate_ = 0.0;
    }
}

void RenderDevice::cleanup() {
    drawPending();
    glFinish();
}

void RenderDevice::setClearColour(float r, float g, float b, float a) {
    drawPending();
    glClearColor(r, g, b, a);
}

void RenderDevice::clear(bool colour, bool depth, bool stencil) {
    // Quads queued before the clear must not appear on top of it. glClear also obeys the write
    // masks, so a buffer whose writes are off keeps its contents.
    drawPending();
    GLbitfield mask = 0;
    if (colour) {
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (depth) {
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (stencil) {
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    glClear(mask);
}

void RenderDevice::pushState() {
    drawPending();
    savedCurrent_.push_back(batch_.current());
    // Attributes do not include the matrices, hence the three pushes below. Saving them first also
    // records the caller's matrix mode, which popState gets back by popping them last.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
}

void RenderDevice::popState() {
    drawPending();
    // The attribute stack restores the current colour, texture coordinate,
    // texture binding and modelview; the batch's copies follow them.
    if (!savedCurrent_.empty()) {
        batch_.restore(savedCurrent_.back());
        savedCurrent_.pop_back();
    }
    // glPopAttrib rebinds an older texture whose name is not tracked here; the unknown value
    // matches no request, so the next setTexture really binds.
    boundTexture_ = kUnknownTexture;
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
    // The viewport is part of the attribute stack; keep the cached copy true.
    GLint vp[4];
    glGetIntegerv(GL_VIEWPORT, vp);
    viewportX_ = vp[0];
    viewportW_ = vp[2];
    viewportH_ = vp[3];
    // OpenGL counts y from the bottom: in a window 600 high, a viewport at y 100 with height 200
    // has its top at 600 - 300 = 300.
    viewportY_ = window_.height() - (vp[1] + vp[3]);
}

void RenderDevice::push2D() {
    pushState();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Vertices are transformed by batch_, so loading the identity into OpenGL alone would leave
    // the old object transform in effect.
    batch_.setTransform(Matrix3::identity(), Vector3{});
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, viewportW_, viewportH_, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
}

void RenderDevice::pop2D() {
    popState();
}

void RenderDevice::setViewport(float x0, float y0, float x1, float y1) {
    drawPending();
    viewportX_ = static_cast<int>(x0);
    viewportY_ = static_cast<int>(y0);
    viewportW_ = static_cast<int>(x1 - x0);
    viewportH_ = static_cast<int>(y1 - y0);
    // For y0 = 50 and y1 = 250 in a window 600 high, OpenGL gets y = 600 - (50 + 200) = 350.
    glViewport(viewportX_, window_.height() - (viewportY_ + viewportH_), viewportW_, viewportH_);
}

void RenderDevice::setProjectionOrtho(float left, float right, float top, float bottom, float nearZ,
                                      float farZ) {
    drawPending();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // glOrtho takes bottom before top. It rejects a box with no extent on some axis, which leaves
    // the identity just loaded.
    glOrtho(left, right, bottom, top, nearZ, farZ);
    glMatrixMode(GL_MODELVIEW);
}

// Applied to each vertex on the processor, batched or not, so that both ways
// give OpenGL the same numbers; its modelview stays the identity.
void RenderDevice::setObjectToWorld(const Matrix3& r, const Vector3& t) {
    batch_.setTransform(r, t);
}

void RenderDevice::setColour(float r, float g, float b, float a) {
    batch_.setColour(r, g, b, a);
}

void RenderDevice::setTexture(const Texture* texture) {
    const long wanted = texture ? static_cast<long>(texture->glName()) : 0;
    if (batching_) {
        // Sprites bind their texture for every quad; the same one again
        // leaves the batch whole.
        if (wanted == boundTexture_) {
            return;
        }
        drawPending();
        boundTexture_ = wanted;
    }
    glActiveTexture(GL_TEXTURE0);
    if (texture) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, texture->glName());
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    } else {
        glBindTexture(GL_TEXTURE_2D, 0);
        glDisable(GL_TEXTURE_2D);
    }
}

void RenderDevice::setTextureMatrixScale(float sx, float sy) {
    drawPending();
    glMatrixMode(GL_TEXTURE);
    // Starts from the identity so that successive scales replace each other instead of
    // multiplying.
    glLoadIdentity();
    glScalef(sx, sy, 1.0f);
    glMatrixMode(GL_MODELVIEW);
}

void RenderDevice::setBlendAlpha(bool enabled) {
    drawPending();
    if (enabled) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
}

void RenderDevice::setAlphaTest(bool enabled, float reference, bool greaterOrEqual) {
    drawPending();
    // Alpha 0 fails "greater or equal" only for a reference above 0, but fails "greater" already
    // at 0. So reference 0 drops transparent quads in the second case and not in the first.
    batch_.setDropTransparent(enabled && (greaterOrEqual ? reference > 0.0f : reference >= 0.0f));
    if (enabled) {
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(greaterOrEqual ? GL_GEQUAL : GL_GREATER, reference);
    } else {
        glDisable(GL_ALPHA_TEST);
    }
}

void RenderDevice::setDepthTest(bool enabled) {
    drawPending();
    if (enabled) {
        glEnable(GL_DEPTH_TEST);
        // Equal depth passes, so a later quad at the same z covers an earlier one.
        glDepthFunc(GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
}

void RenderDevice::setDepthWrite(bool enabled) {
    drawPending();
    glDepthMask(enabled ? GL_TRUE : GL_FALSE);
}

void RenderDevice::setColourWrite(bool enabled) {
    drawPending();
    const GLboolean on = enabled ? GL_TRUE : GL_FALSE;
    glColorMask(on, on, on, on);
}

void RenderDevice::setStencilTest(bool enabled) {
    drawPending();
    if (enabled) {
        glEnable(GL_STENCIL_TEST);
    } else {
        glDisable(GL_STENCIL_TEST);
    }
}

void RenderDevice::setLighting(bool enabled) {
    drawPending();
    if (enabled) {
        glEnable(GL_LIGHTING);
    } else {
        glDisable(GL_LIGHTING);
    }
}

void RenderDevice::beginQuads() {
    if (!batching_) {
        // Until glEnd, OpenGL accepts little beyond vertex data, so state setters must not be
        // called between beginQuads and endQuads.
        glBegin(GL_QUADS);
    }
}

void RenderDevice::texCoord(float u, float v) {
    batch_.setTexCoord(u, v);
}

void RenderDevice::vertex(float x, float y, float z) {
    if (batching_) {
        batch_.add(x, y, z);
    } else {
        // Colour and texture coordinate go with every vertex, as in the
        // arrays: llvmpipe rounds a colour given once per quad differently
        // from one given per vertex.
        const QuadBatch::Current& current = batch_.current();
        const Vector3 p = batch_.toWorld(x, y, z);
        glColor4fv(current.colour);
        glTexCoord2fv(current.texCoord);
        glVertex3f(p.x, p.y, p.z);
    }
}

void RenderDevice::endQuads() {
    if (!batching_) {
        glEnd();
        ++immediateDraws_;
    }
}

void RenderDevice::setBatching(bool enabled) {
    if (enabled == batching_) {
        return;
    }
    drawPending();
    batching_ = enabled;
    // Without batching, setTexture binds but does not update boundTexture_, so the remembered name
    // would be out of date after switching back.
    boundTexture_ = kUnknownTexture;
}

void RenderDevice::flush() {
    drawPending();
}

void RenderDevice::forgetTexture(unsigned glName) {
    drawPending();
    // OpenGL may give a deleted name to a new texture; a stale match would make setTexture skip
    // binding it.
    if (boundTexture_ == static_cast<long>(glName)) {
        boundTexture_ = kUnknownTexture;
    }
}

Image RenderDevice::readFrontBuffer() const {
    Image image;
    image.width = window_.width();
    image.height = window_.height();
    image.channels = 3;
    image.pixels.resize(static_cast<std::size_t>(image.width) * image.height * 3);
    if (image.pixels.empty()) {
        return image;
    }
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    // With the default alignment of 4, a row of 5 pixels (15 bytes) would be padded to 16 and
    // overrun the tightly sized buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(framePending_ ? GL_BACK : GL_FRONT);
    glReadPixels(0, 0, image.width, image.height, GL_RGB, GL_UNSIGNED_BYTE, image.pixels.data());
    glReadBuffer(GL_BACK);
    glPopClientAttrib();
    // OpenGL gives the bottom row first; images are stored top row first.
    const std::size_t row = static_cast<std::size_t>(image.width) * 3;
    std::vector<std::uint8_t> swap(row);
    // Swaps rows from both ends towards the middle; with height 5, rows 0 and 4 and rows 1 and 3
    // change places and row 2 stays.
    for (int y = 0; y < image.height / 2; ++y) {
        std::uint8_t* a = image.pixels.data() + y * row;
        std::uint8_t* b = image.pixels.data() + (image.height - 1 - y) * row;
        std::copy(a, a + row, swap.data());
        std::copy(b, b + row, a);
        std::copy(swap.data(), swap.data() + row, b);
    }
    return image;
}
