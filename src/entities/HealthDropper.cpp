#include "entities/HealthDropper.h"

#include "entities/EntityWorld.h"
#include "entities/HealthItem.h"
#include "entities/StepEffects.h"

void HealthDropper::onDeath() {
    world().remove(Ref<Entity>(this));
    trace("Trying to drop health item");
    Ref<HealthItem> item(new HealthItem);
    item->enterWorld(world()); // its trace goes out with this step's
    item->configure("Health");
    item->place(Vector3(rigidBody.position.x, rigidBody.position.y, rigidBody.angle),
                Vector3(0.0f, 0.0f, 0.0f));
    // Mass 0 makes the body immovable and unpulled: the item lies where the
    // enemy died until a ship of its team touches it.
    item->rigidBody.setMass(0.0f);
    world().add(item);
    world().effects().sound(id, deathSound, 1.0f);
}
