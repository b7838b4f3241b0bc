/*
 * Checks shared ownership through Ref and the number sequence that follows a seed. Tracked bumps a
 * caller's counter in its destructor, so the ownership tests can tell when the object dies and
 * that it dies once. The Random tests seed before they draw, because the generator's state is
 * shared through static calls.
 */
#include <gtest/gtest.h>

#include "kit/Random.h"
#include "kit/Ref.h"
#include "kit/ReferenceCounted.h"

namespace {

struct Tracked : ReferenceCounted {
    explicit Tracked(int* destroyed) : destroyed_(destroyed) {}
    ~Tracked() override { ++*destroyed_; }
    // Makes a new Ref from the bare pointer; the count lives in the object, so this Ref joins the
    // existing owners.
    Ref<Tracked> self() { return Ref<Tracked>(this); }
    // Not owned: the int must outlive the object, whose destructor writes through it.
    int* destroyed_;
};

struct Derived : Tracked {
    using Tracked::Tracked;
};

} // namespace

TEST(Ref, LastReferenceDestroysTheObject) {
    int destroyed = 0;
    Ref<Tracked> a(new Tracked(&destroyed));
    Ref<Tracked> b = a;
    EXPECT_EQ(a->referenceCount(), 2);
    a.reset();
    EXPECT_EQ(destroyed, 0);
    b = nullptr;
    EXPECT_EQ(destroyed, 1);
}

TEST(Ref, ObjectCanReferenceItselfAndOutliveItsCreator) {
    int destroyed = 0;
    Ref<Tracked> kept;
    {
        Ref<Tracked> creator(new Tracked(&destroyed));
        kept = creator->self();
        EXPECT_EQ(kept->referenceCount(), 2);
    }
    EXPECT_EQ(destroyed, 0);
    kept.reset();
    EXPECT_EQ(destroyed, 1);
}

TEST(Ref, ConvertsToBaseAndComparesByIdentity) {
    int destroyed = 0;
    Ref<Derived> derived(new Derived(&destroyed));
    Ref<Tracked> base = derived;
    EXPECT_TRUE(base == derived);
    EXPECT_EQ(derived->referenceCount(), 2);
    // The move hands over base's share, so the count stays at 2.
    Ref<Tracked> moved = std::move(base);
    EXPECT_TRUE(base.isNull());
    EXPECT_EQ(derived->referenceCount(), 2);
}

TEST(Random, FollowsTheClassicFifteenBitSequence) {
    // The C runtime's rand() after srand(1) and srand(0).
    Random::seed(1);
    const int afterSeedOne[] = {41, 18467, 6334, 26500, 19169};
    for (int expected : afterSeedOne) {
        EXPECT_EQ(Random::next(), expected);
    }
    Random::seed(0);
    EXPECT_EQ(Random::next(), 38);
    EXPECT_EQ(Random::next(), 7719);
}

TEST(Random, StaysWithinFifteenBits) {
    Random::seed(12345);
    for (int i = 0; i < 100000; ++i) {
        const int r = Random::next();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, Random::kMax);
    }
}
