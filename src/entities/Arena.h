#pragma once
// Arena: the four walls that keep everything inside the playing field, and
// the floor picture under it.
//
// The field is the rectangle from (-0.5, -0.5) to (9.7, 7.5), 10.2 by 8 world
// units. The walls have no body: every collision pass treats them as the
// immovable world body, and the arena never reacts to being touched. One
// process-wide instance (`arena`, id 100) lives for the whole run; the play
// state configures and registers it each time it is entered, holding one
// extra count so the registry never destroys it.

#include "display/Sprite.h"
#include "entities/Entity.h"
#include "physics/CompoundShape.h"
#include "physics/PlaneShape.h"

class Arena : public Entity {
public:
    Arena();

    void render(DisplayList& world, DisplayList& overlay) override;
    // Reads the floor textures `floor1` and `floor2` of the section.
    void configure(const std::string& section) override;
    Shape* shape() override { return &walls_; }
    // Saved as there or not: the walls never change, and the floor is only
    // looked at.
    EntityKind kind() const override { return EntityKind::Arena; }

    // Shows the first floor three times in four, else the second: one draw
    // from the game's generator.
    void setFloor(const Ref<OrbTexture>& first, const Ref<OrbTexture>& second);

    const Sprite& floorSprite() const { return floorSprite_; }
    const PlaneShape& wall(int index) const { return planes_[index]; }

private:
    CompoundShape walls_;
    PlaneShape planes_[4]; // left, top, right, bottom: the compound's children in order
    Sprite floorSprite_;
};

extern Arena arena;
