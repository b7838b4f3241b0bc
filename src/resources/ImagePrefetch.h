#pragma once
// Pictures read and decoded on a thread of their own before they are asked
// for, so that the start-up's big pictures are decoded while the window opens.
//
// The thread reads through a file system of its own, mounted on the same
// places as the game's (a zip archive's handle cannot be shared), and stays
// silent: whatever it cannot find, read or decode is simply not held, and the
// ordinary load that follows prints the usual line at the usual moment. Only
// PNG and JPEG files are decoded ahead; other formats wait for their load.
// Power-of-two pictures also get their smaller mip-map levels built there.
// A held picture is handed out once, then its memory is the taker's.

#include "kit/Image.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

class ImagePrefetch {
public:
    struct Picture {
        Image image;
        std::vector<Image> mipChain; // levels 1, 2, ... (see buildMipChain)
        std::int32_t fileSize = 0;
        std::uint32_t fileStamp = 0;
    };

    ImagePrefetch() = default;
    ~ImagePrefetch();
    ImagePrefetch(const ImagePrefetch&) = delete;
    ImagePrefetch& operator=(const ImagePrefetch&) = delete;

    // Starts decoding the named files of the given mount paths (in mount
    // order). Anything still held from an earlier start is dropped.
    void start(std::vector<std::string> mounts, std::vector<std::string> names);
    // The decoded picture of a name given to start, once the thread is done;
    // nothing for other names, for files the thread could not decode, and
    // for a picture already taken.
    std::optional<Picture> take(const std::string& name);
    // Waits for the thread and drops every picture still held.
    void clear();

private:
    void finish();

    std::thread worker_;
    std::set<std::string> pending_;        // names given to start, not yet taken
    std::map<std::string, Picture> ready_; // written by the worker until it is joined
};
