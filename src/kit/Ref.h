#pragma once
// Ref<T>: a counted reference to a ReferenceCounted object, or empty.
//
// Copying retains, destroying or reassigning releases. Converts from Ref<U>
// when U* converts to T* (a Ref<EnemyShip> is a Ref<Ship>). Comparison is by
// identity. `Ref<T>(this)` inside a member makes a new counted reference to
// the object itself.

#include <cstddef>
#include <utility>

template <class T> class Ref {
public:
    Ref() noexcept = default;
    Ref(std::nullptr_t) noexcept {}
    Ref(T* object) noexcept : object_(object) { retainObject(); }
    Ref(const Ref& other) noexcept : object_(other.object_) { retainObject(); }
    Ref(Ref&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    template <class U> Ref(const Ref<U>& other) noexcept : object_(other.get()) { retainObject(); }
    ~Ref() { releaseObject(); }

    Ref& operator=(const Ref& other) noexcept {
        Ref(other).swap(*this);
        return *this;
    }
    Ref& operator=(Ref&& other) noexcept {
        Ref(std::move(other)).swap(*this);
        return *this;
    }
    Ref& operator=(std::nullptr_t) noexcept {
        reset();
        return *this;
    }

    void reset() noexcept { Ref().swap(*this); }
    void swap(Ref& other) noexcept { std::swap(object_, other.object_); }

    T* get() const noexcept { return object_; }
    T* operator->() const noexcept { return object_; }
    T& operator*() const noexcept { return *object_; }
    explicit operator bool() const noexcept { return object_ != nullptr; }
    bool isNull() const noexcept { return object_ == nullptr; }

    template <class U> bool operator==(const Ref<U>& other) const noexcept {
        return object_ == other.get();
    }
    bool operator==(std::nullptr_t) const noexcept { return object_ == nullptr; }

private:
    void retainObject() noexcept {
        if (object_) {
            object_->retain();
        }
    }
    void releaseObject() noexcept {
        if (object_) {
            object_->release();
        }
    }

    T* object_ = nullptr;
};
