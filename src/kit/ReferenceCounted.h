#pragma once
// Intrusive reference counting for objects shared by several holders.
//
// The count lives in the object, so an object can hand out a counted
// reference to itself from inside its own operations (entities ask the
// registry to remove them that way). Objects start with a count of 0; the
// first Ref takes it to 1 and the last Ref released deletes the object.
// Not thread-safe: the game has one thread.

class ReferenceCounted {
public:
    ReferenceCounted() = default;
    ReferenceCounted(const ReferenceCounted&) = delete;
    ReferenceCounted& operator=(const ReferenceCounted&) = delete;
    virtual ~ReferenceCounted() = default;

    void retain() const noexcept { ++referenceCount_; }
    void release() const noexcept {
        if (--referenceCount_ == 0) {
            delete this;
        }
    }
    int referenceCount() const noexcept { return referenceCount_; }

private:
    mutable int referenceCount_ = 0;
};
