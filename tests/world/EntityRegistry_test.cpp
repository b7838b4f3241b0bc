#include "display/DisplayList.h"
#include "display/Sprite.h"
#include "entities/Entity.h"
#include "world/EntityRegistry.h"

#include <functional>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

// Counts its calls and reports its destruction; an optional action runs in update.
class Probe : public Entity {
public:
    explicit Probe(bool* destroyed = nullptr) : destroyed_(destroyed) {}
    ~Probe() override {
        if (destroyed_) {
            *destroyed_ = true;
        }
    }
    void update(float) override {
        ++updates;
        if (onUpdate) {
            onUpdate(*this);
        }
    }
    void animate(float) override { ++animations; }
    void render(DisplayList& world, DisplayList&) override { sprite.addTo(world); }

    int updates = 0;
    int animations = 0;
    std::function<void(Probe&)> onUpdate;
    Sprite sprite;

private:
    bool* destroyed_;
};

class EntityRegistryTest : public ::testing::Test {
protected:
    void TearDown() override { registry.clear(); }
    EntityRegistry registry;
};

} // namespace

TEST_F(EntityRegistryTest, AddAndRemoveTakeEffectAtTheFlush) {
    bool destroyed = false;
    Ref<Probe> probe(new Probe(&destroyed));
    const EntityId id = probe->id;
    registry.add(probe);
    EXPECT_TRUE(registry.empty());
    EXPECT_TRUE(registry.find(id).isNull()) << "pending additions are not found";
    registry.flush();
    EXPECT_TRUE(registry.find(id) == probe);

    registry.remove(probe);
    registry.remove(probe); // a second request for the same id is harmless
    probe.reset();
    EXPECT_EQ(registry.size(), 1u);
    EXPECT_FALSE(destroyed);
    registry.flush();
    EXPECT_TRUE(destroyed);
    EXPECT_TRUE(registry.empty());
}

TEST_F(EntityRegistryTest, BroadcastsCallEveryEntityOnceThenFlush) {
    Ref<Probe> probes[3] = {new Probe, new Probe, new Probe};
    for (auto& probe : probes) {
        registry.add(probe);
    }
    registry.flush();
    registry.updateAll(1.0f / 60.0f);
    registry.animateAll(0.02f);
    registry.animateAll(0.02f);
    for (auto& probe : probes) {
        EXPECT_EQ(probe->updates, 1);
        EXPECT_EQ(probe->animations, 2);
    }

    // A broadcast ends with a flush: what it queued is applied.
    Ref<Probe> late(new Probe);
    probes[0]->onUpdate = [&](Probe&) { registry.add(late); };
    registry.updateAll(1.0f / 60.0f);
    EXPECT_EQ(late->updates, 0) << "not part of the walk that added it";
    EXPECT_EQ(registry.size(), 4u);
}

// Every probe removes itself in its update, and first looks at each probe
// that did so earlier in the walk: alive and still in the table, whatever
// order the walk takes. Four probes make six such looks in any order.
TEST_F(EntityRegistryTest, EntityRemovingItselfFinishesTheWalkAndDiesAtTheFlush) {
    constexpr int kProbes = 4;
    bool destroyed[kProbes] = {};
    std::vector<std::pair<EntityId, int>> removed; // id, probe number
    int looks = 0;
    int faults = 0;
    for (int i = 0; i < kProbes; ++i) {
        Probe* probe = new Probe(&destroyed[i]);
        probe->onUpdate = [&, i](Probe& self) {
            for (const auto& [id, number] : removed) {
                ++looks;
                faults += destroyed[number] || registry.find(id).isNull() ? 1 : 0;
            }
            registry.remove(Ref<Entity>(&self));
            faults += destroyed[i] ? 1 : 0;
            removed.emplace_back(self.id, i);
        };
        registry.add(Ref<Entity>(probe)); // the registry holds the only reference
    }
    registry.flush();

    registry.updateAll(1.0f / 60.0f);
    EXPECT_EQ(looks, kProbes * (kProbes - 1) / 2);
    EXPECT_EQ(faults, 0);
    for (int i = 0; i < kProbes; ++i) {
        EXPECT_TRUE(destroyed[i]) << i;
    }
    EXPECT_TRUE(registry.empty());
}

TEST_F(EntityRegistryTest, RemovalDuringAWalkKeepsTheWalkWhole) {
    Ref<Probe> probes[4] = {new Probe, new Probe, new Probe, new Probe};
    for (auto& probe : probes) {
        registry.add(probe);
        // Whoever is called first removes everybody, itself included.
        probe->onUpdate = [&](Probe&) {
            for (auto& other : probes) {
                registry.remove(other);
            }
        };
    }
    registry.flush();
    registry.updateAll(1.0f / 60.0f);
    for (auto& probe : probes) {
        EXPECT_EQ(probe->updates, 1);
    }
    EXPECT_TRUE(registry.empty());
}

TEST_F(EntityRegistryTest, RemovalWhileTheAdditionIsPendingDoesNotRemove) {
    Ref<Probe> probe(new Probe);
    registry.add(probe);
    registry.remove(probe);
    registry.flush();
    EXPECT_TRUE(registry.find(probe->id) == probe);
}

TEST_F(EntityRegistryTest, ClearDropsTheTableAndThePendingWork) {
    bool keptDestroyed = false;
    bool pendingDestroyed = false;
    registry.add(Ref<Entity>(new Probe(&keptDestroyed)));
    registry.flush();
    Ref<Probe> pending(new Probe(&pendingDestroyed));
    registry.add(pending);
    const EntityId pendingId = pending->id;
    pending.reset();

    registry.clear();
    EXPECT_TRUE(keptDestroyed);
    EXPECT_TRUE(pendingDestroyed) << "never added";
    registry.flush();
    EXPECT_TRUE(registry.empty());
    EXPECT_TRUE(registry.find(pendingId).isNull());
}

TEST_F(EntityRegistryTest, AddingAnIdAgainReplacesTheEntry) {
    Ref<Probe> probe(new Probe);
    registry.add(probe);
    registry.flush();
    registry.add(probe);
    registry.flush();
    EXPECT_EQ(registry.size(), 1u);
    EXPECT_EQ(probe->referenceCount(), 2) << "the caller's and the table's";
}

TEST_F(EntityRegistryTest, RemovalQueuedByADestructorWaitsForTheNextFlush) {
    // An entity whose destruction takes a companion with it must not disturb
    // the flush that is destroying it.
    struct Leader : Probe {
        Leader(EntityRegistry& registry, Ref<Entity> companion)
            : registry_(registry), companion_(std::move(companion)) {}
        ~Leader() override { registry_.remove(companion_); }
        EntityRegistry& registry_;
        Ref<Entity> companion_;
    };
    bool companionDestroyed = false;
    Ref<Entity> companion(new Probe(&companionDestroyed));
    Ref<Entity> leader(new Leader(registry, companion));
    registry.add(leader);
    registry.add(companion);
    registry.flush();
    registry.remove(leader);
    leader.reset();
    companion.reset();

    registry.flush();
    EXPECT_EQ(registry.size(), 1u);
    EXPECT_FALSE(companionDestroyed);
    registry.flush();
    EXPECT_TRUE(registry.empty());
    EXPECT_TRUE(companionDestroyed);
}

// Fault: a second player who left while the menu was up stayed queued until
// the flush that ends renderAll, died there, and left its sprites in the
// display lists the frame then sorted and drew.
TEST_F(EntityRegistryTest, AnEntityRenderAllRemovesLivesUntilTheFrameIsDrawn) {
    DisplayList world{Ref<Camera2D>()};
    DisplayList overlay{Ref<Camera2D>()};
    for (const bool clearAtTheEnd : {false, true}) {
        bool destroyed = false;
        Ref<Probe> leaving(new Probe(&destroyed));
        const EntityId id = leaving->id;
        registry.add(leaving);
        registry.flush();
        registry.remove(leaving); // queued outside any walk, as a key press does
        leaving.reset();

        world.clear();
        registry.renderAll(world, overlay);
        EXPECT_TRUE(registry.find(id).isNull()) << "out of the table at the flush, as always";
        ASSERT_FALSE(destroyed) << "its sprite is in the frame's list";
        world.sort(); // what the display does next: every drawable is asked its depth
        ASSERT_EQ(world.opaque().size() + world.translucent().size(), 1u);

        if (clearAtTheEnd) {
            registry.clear();
        } else {
            registry.animateAll(0.02f); // the next frame's first walk
        }
        EXPECT_TRUE(destroyed);
    }
}
