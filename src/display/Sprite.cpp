#include "display/Sprite.h"

#include "kit/RenderDevice.h"

namespace {

// The light that casts drop shadows, scaled so that each of the four copies
// steps 0.03 world units right and down.
constexpr Vector3 kShadowStep{0.15f / 5.0f, 0.15f / 5.0f, -0.6f / 5.0f};
constexpr int kShadowCopies = 4;
// Shadows lie behind everything else in the list.
constexpr float kShadowDepth = -0.8f;
// Colour alpha below this makes an untextured or opaque-textured sprite
// translucent.
constexpr double kOpaqueAlpha = 0.999;

} // namespace

void Sprite::setPose(float x, float y, float angle) {
    rotation_ = Matrix3::rotationZ(angle);
    translation_ = {x, y, 0.0f};
}

void Sprite::setTexture(const Ref<OrbTexture>& texture) {
    textureAsked_ = true;
    if (texture_ != texture) {
        texture_ = texture;
    }
}

bool Sprite::isTranslucent() const {
    if (texture_ && texture_->texture() && texture_->texture()->hasAlpha()) {
        return true;
    }
    return static_cast<double>(colour_.a) < kOpaqueAlpha;
}

void Sprite::bindTexture(RenderDevice& device) const {
    device.setTexture(texture_ ? texture_->texture().get() : nullptr);
}

void Sprite::emitQuad(RenderDevice& device, float dx, float dy, float z) const {
    const float x0 = origin_.x + dx;
    const float y0 = origin_.y + dy;
    const float x1 = x0 + size_.x;
    const float y1 = y0 + size_.y;
    device.texCoord(0.0f, 0.0f);
    device.vertex(x0, y0, z);
    device.texCoord(1.0f, 0.0f);
    device.vertex(x1, y0, z);
    device.texCoord(1.0f, 1.0f);
    device.vertex(x1, y1, z);
    device.texCoord(0.0f, 1.0f);
    device.vertex(x0, y1, z);
}

void Sprite::draw(RenderDevice& device) {
    if (pictureMissing()) {
        return;
    }
    bindTexture(device);
    device.setColour(colour_.r, colour_.g, colour_.b, colour_.a);
    device.setObjectToWorld(rotation_, translation_);
    device.beginQuads();
    emitQuad(device, 0.0f, 0.0f, depth_);
    device.endQuads();
}

// The colour stays as the display list set it for the shadow pass.
void Sprite::drawShadow(RenderDevice& device) {
    if (!shadow_ || pictureMissing()) {
        return;
    }
    bindTexture(device);
    device.setObjectToWorld(rotation_, translation_);
    // The fixed world step expressed in the sprite's own axes, so that the
    // shadow falls the same way however the sprite is turned.
    const Vector3 step = rotation_.transpose() * kShadowStep;
    device.beginQuads();
    {
        for (int i = 1; i <= kShadowCopies; ++i) {
            emitQuad(device, step.x * i, step.y * i, kShadowDepth);
        }
    }
    device.endQuads();
}
