#pragma once
// A textured, tinted rectangle placed and turned by a pose: the drawable of
// every visible world object and of the heads-up pictures.
//
// The rectangle spans origin .. origin + size in the sprite's own axes; the
// pose turns those axes by the angle (own x along (cos a, sin a), so a
// positive angle turns clockwise on a y-down screen) and moves them to the
// pose point. The drop shadow is four translucent copies stepped along a
// fixed world direction, drawn far back at z = -0.8. The owner sets size,
// origin and shadow before the sprite is first added to a list.
//
// A sprite never given a texture draws a plain quad in its colour. One whose
// texture was asked for and came back empty (a picture that is missing or
// cannot be read) draws nothing and casts no shadow: a blank rectangle over
// the scene would hide more than the missing picture ever showed.

#include "display/Drawable.h"
#include "kit/Colour.h"
#include "kit/Matrix3.h"
#include "kit/Ref.h"
#include "kit/Vector2.h"
#include "kit/Vector3.h"
#include "resources/OrbTexture.h"

class Sprite : public Drawable {
public:
    void setOrigin(float x, float y) override { origin_ = {x, y}; }
    void centreOrigin() override { setOrigin(-size_.x / 2.0f, -size_.y / 2.0f); }
    void setPose(float x, float y, float angle) override;
    void setSize(float width, float height) { size_ = {width, height}; }
    void setColour(float r, float g, float b, float a) { colour_ = {r, g, b, a}; }
    // Also marks the sprite as textured: from now on an empty texture means
    // a picture that could not be had, not a plain quad.
    void setTexture(const Ref<OrbTexture>& texture);
    void setShadow(bool shadow) { shadow_ = shadow; }
    void setDepth(float z) override { depth_ = z; }
    float getDepth() const override { return depth_; }

    bool isTranslucent() const override;
    bool castsShadow() const override { return shadow_; }
    void draw(RenderDevice& device) override;
    void drawShadow(RenderDevice& device) override;

    const Ref<OrbTexture>& texture() const { return texture_; }
    const Vector2& origin() const { return origin_; }
    const Vector2& size() const { return size_; }
    const Colour& colour() const { return colour_; }

private:
    void bindTexture(RenderDevice& device) const;
    void emitQuad(RenderDevice& device, float dx, float dy, float z) const;
    bool pictureMissing() const { return textureAsked_ && !texture_; }

    Matrix3 rotation_;
    Vector3 translation_;
    Vector2 origin_;
    Vector2 size_;
    float depth_ = 0.0f;
    Ref<OrbTexture> texture_;
    bool shadow_ = false;
    Colour colour_;
    bool textureAsked_ = false;
};
