#pragma once
// Something the display draws: a sprite or a line of text. Drawables are
// owned by whoever shows them; a display list only points at them from
// `addTo` until the end of the next render.

class DisplayList;
class RenderDevice;

class Drawable {
public:
    virtual ~Drawable() = default;

    // Offset of the drawn rectangle from the pose point.
    virtual void setOrigin(float x, float y) = 0;
    // Makes the pose point the centre of the drawable.
    virtual void centreOrigin() = 0;
    // Position of the pose point; sprites also turn by the angle (radians).
    virtual void setPose(float x, float y, float angle) = 0;
    virtual void draw(RenderDevice& device) = 0;
    virtual void drawShadow(RenderDevice& device) = 0;
    virtual bool isTranslucent() const = 0;
    virtual bool castsShadow() const = 0;
    // Larger is nearer.
    virtual void setDepth(float z) = 0;
    virtual float getDepth() const = 0;
    // Into the list's translucent array when isTranslucent, else its opaque one.
    virtual void addTo(DisplayList& list);
};
