#pragma once
// Base of everything loaded from a data file and shared by counted
// references: textures and fonts. Destroyed when the last reference goes.

#include "kit/ReferenceCounted.h"

#include <cstdint>
#include <string>

class Resource : public ReferenceCounted {
public:
    explicit Resource(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    // The file's byte count and stamp when it was loaded (textures only).
    std::int32_t fileSize() const { return fileSize_; }
    std::uint32_t fileStamp() const { return fileStamp_; }
    void setFileInfo(std::int32_t size, std::uint32_t stamp) {
        fileSize_ = size;
        fileStamp_ = stamp;
    }

private:
    std::string name_;
    std::int32_t fileSize_ = 0;
    std::uint32_t fileStamp_ = 0;
};
