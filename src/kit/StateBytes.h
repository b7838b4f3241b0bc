#pragma once
// StateWriter and StateReader: values of the simulation as plain bytes, for
// a saved world that is put back later in the same process.
//
// Values go in by their exact bits in the machine's own (little-endian)
// order: floats by their bit patterns, so a value read back is the very
// value written, -0, NaN payloads and all. The writer appends to a vector
// the caller owns and keeps, so that once it has grown to a world's size a
// save allocates nothing. The reader checks every read against the end: a
// short or foreign buffer reads zeros and leaves the reader not ok(), never
// reads past the end.

#include "kit/Vector2.h"
#include "kit/Vector3.h"

#include <cstdint>
#include <cstring>
#include <vector>

class StateWriter {
public:
    explicit StateWriter(std::vector<std::uint8_t>& out) : out_(out) {}

    void u8(std::uint8_t v) { out_.push_back(v); }
    void flag(bool v) { u8(v ? 1 : 0); }
    void u16(std::uint16_t v) { put(&v, sizeof v); }
    void u32(std::uint32_t v) { put(&v, sizeof v); }
    void i32(std::int32_t v) { put(&v, sizeof v); }
    void u64(std::uint64_t v) { put(&v, sizeof v); }
    void f32(float v) { put(&v, sizeof v); }
    void vec2(const Vector2& v) {
        f32(v.x);
        f32(v.y);
    }
    void vec3(const Vector3& v) {
        f32(v.x);
        f32(v.y);
        f32(v.z);
    }

    // Bytes written so far: where a count to fill in later goes.
    std::size_t size() const { return out_.size(); }
    // Overwrite a value written at `at`.
    void patchU16(std::size_t at, std::uint16_t v) { std::memcpy(out_.data() + at, &v, sizeof v); }
    void patchU32(std::size_t at, std::uint32_t v) { std::memcpy(out_.data() + at, &v, sizeof v); }

private:
    void put(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        out_.insert(out_.end(), bytes, bytes + size);
    }

    std::vector<std::uint8_t>& out_;
};

class StateReader {
public:
    StateReader(const std::uint8_t* data, std::size_t size) : at_(data), end_(data + size) {}

    std::uint8_t u8() {
        std::uint8_t v = 0;
        get(&v, sizeof v);
        return v;
    }
    bool flag() { return u8() != 0; }
    std::uint16_t u16() { return read<std::uint16_t>(); }
    std::uint32_t u32() { return read<std::uint32_t>(); }
    std::int32_t i32() { return read<std::int32_t>(); }
    std::uint64_t u64() { return read<std::uint64_t>(); }
    float f32() { return read<float>(); }
    Vector2 vec2() {
        const float x = f32();
        return Vector2(x, f32());
    }
    Vector3 vec3() {
        const float x = f32();
        const float y = f32();
        return Vector3(x, y, f32());
    }

    // Every read so far was within the buffer.
    bool ok() const { return ok_; }
    bool atEnd() const { return at_ == end_; }
    // Bytes read so far, and skipping ahead (within the buffer).
    std::size_t offset(const std::uint8_t* start) const {
        return static_cast<std::size_t>(at_ - start);
    }
    void skip(std::size_t size) {
        if (static_cast<std::size_t>(end_ - at_) < size) {
            ok_ = false;
            at_ = end_;
            return;
        }
        at_ += size;
    }

private:
    template <class T> T read() {
        T v{};
        get(&v, sizeof v);
        return v;
    }
    void get(void* out, std::size_t size) {
        if (static_cast<std::size_t>(end_ - at_) < size) {
            ok_ = false;
            at_ = end_;
            return;
        }
        std::memcpy(out, at_, size);
        at_ += size;
    }

    const std::uint8_t* at_;
    const std::uint8_t* end_;
    bool ok_ = true;
};
