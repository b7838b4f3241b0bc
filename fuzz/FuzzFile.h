#pragma once
// Parsers that open their input by path (settings files, zip archives, sound
// files) are fuzzed through one scratch file per process, rewritten for every
// input. It lives in shared memory when the machine has it, so the disk does
// not slow the fuzzer down, and it is removed when the process ends.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

class ScratchFile {
public:
    explicit ScratchFile(const std::string& suffix)
        : path_(std::string(::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") +
                "/corvantis-fuzz-" + std::to_string(::getpid()) + suffix) {}
    ~ScratchFile() { std::remove(path_.c_str()); }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    const std::string& path() const { return path_; }

    // Replaces the file's contents; false when it cannot be written.
    bool write(const std::uint8_t* data, std::size_t size) const {
        std::FILE* file = std::fopen(path_.c_str(), "wb");
        if (!file) {
            return false;
        }
        const bool complete = size == 0 || std::fwrite(data, 1, size, file) == size;
        return std::fclose(file) == 0 && complete;
    }

private:
    std::string path_;
};
