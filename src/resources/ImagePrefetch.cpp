/*
 * Decodes pictures on a worker thread that alone fills ready_, while the owning thread keeps the
 * asked names in pending_. No lock is used: the owner touches ready_ only after finish has joined
 * the worker.
 */
#include "resources/ImagePrefetch.h"

#include "kit/Console.h"
#include "kit/ImageCodec.h"
#include "kit/ImageFormats.h"
#include "kit/MipChain.h"
#include "resources/FileSystem.h"

#include <utility>

namespace {

using Pictures = std::map<std::string, ImagePrefetch::Picture>;

void decodeAll(const std::vector<std::string>& mounts, const std::vector<std::string>& names,
               Pictures& out) {
    const ConsoleMute quiet;
    FileSystem files;
    for (const std::string& path : mounts) {
        files.mount(path);
    }
    for (const std::string& name : names) {
        const std::unique_ptr<FileData> file = files.read(name);
        if (!file) {
            continue;
        }
        const auto* bytes = file->data.data();
        const auto size = static_cast<std::size_t>(file->size);
        // SDL_image's decoders are left to the main thread: SDL is being
        // started there meanwhile.
        if (!isPng(bytes, size) && !isJpeg(bytes, size)) {
            continue;
        }
        std::string error;
        Image image = decodeImage(bytes, size, error);
        if (!image.empty()) {
            // Built before the image is moved from on the next line.
            std::vector<Image> chain = buildMipChain(image);
            out[name] = {std::move(image), std::move(chain), file->size, file->stamp};
        }
    }
}

} // namespace

ImagePrefetch::~ImagePrefetch() {
    finish();
}

// clear joins an earlier worker first, since assigning to a joinable std::thread terminates the
// program. pending_ is filled before names is moved into the worker.
void ImagePrefetch::start(std::vector<std::string> mounts, std::vector<std::string> names) {
    clear();
    pending_.insert(names.begin(), names.end());
    worker_ = std::thread([this, mounts = std::move(mounts), names = std::move(names)] {
        decodeAll(mounts, names, ready_);
    });
}

std::optional<ImagePrefetch::Picture> ImagePrefetch::take(const std::string& name) {
    // Checked before the join, so a name never given to start, or already taken, does not wait for
    // the worker.
    if (pending_.erase(name) == 0) {
        return std::nullopt;
    }
    finish();
    auto found = ready_.find(name);
    if (found == ready_.end()) {
        return std::nullopt;
    }
    Picture picture = std::move(found->second);
    ready_.erase(found);
    return picture;
}

void ImagePrefetch::clear() {
    finish();
    pending_.clear();
    ready_.clear();
}

// Does nothing when no worker was started or it is already joined, so it can be called repeatedly.
void ImagePrefetch::finish() {
    if (worker_.joinable()) {
        worker_.join();
    }
}
