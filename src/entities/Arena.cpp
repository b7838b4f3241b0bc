#include "entities/Arena.h"

#include "entities/RandomBetween.h"
#include "resources/TextureLookup.h"

namespace {

struct Wall {
    float normalX, normalY; // points into the field
    float pointX, pointY;   // a point on the wall
};

constexpr Wall kWalls[4] = {
    {1.0f, 0.0f, -0.5f, 0.0f}, // left: x >= -0.5
    {0.0f, 1.0f, 0.0f, -0.5f}, // top: y >= -0.5
    {-1.0f, 0.0f, 9.7f, 0.0f}, // right: x <= 9.7
    {0.0f, -1.0f, 0.0f, 7.5f}, // bottom: y <= 7.5
};

// The floor overhangs the field on every side, so no edge of it shows even
// when the camera shakes or a wide window shows more than the field.
constexpr float kFloorWidth = 17.0f;
constexpr float kFloorHeight = 12.0f;
constexpr float kFloorOriginX = -0.9f;
constexpr float kFloorOriginY = -0.5f;
constexpr float kFloorDepth = -0.99f; // behind every other sprite

constexpr double kFirstFloorChance = 0.75;

} // namespace

Arena::Arena() {
    for (int i = 0; i < 4; ++i) {
        planes_[i].setNormal(kWalls[i].normalX, kWalls[i].normalY);
        planes_[i].setPoint(kWalls[i].pointX, kWalls[i].pointY);
        walls_.addChild(planes_[i]);
    }
    floorSprite_.setSize(kFloorWidth, kFloorHeight);
    floorSprite_.setOrigin(kFloorOriginX, kFloorOriginY);
    floorSprite_.setDepth(kFloorDepth);
    floorSprite_.setShadow(false);
    floorSprite_.setPose(0.0f, 0.0f, 0.0f);
}

void Arena::render(DisplayList& world, DisplayList&) {
    floorSprite_.addTo(world);
}

void Arena::configure(const std::string& section) {
    // The second floor is looked up first: a missing one is reported in that order.
    const Ref<OrbTexture> second = getTexture(section, "floor2");
    const Ref<OrbTexture> first = getTexture(section, "floor1");
    setFloor(first, second);
}

void Arena::setFloor(const Ref<OrbTexture>& first, const Ref<OrbTexture>& second) {
    floorSprite_.setTexture(randomBetween(0.0, 1.0) < kFirstFloorChance ? first : second);
}
