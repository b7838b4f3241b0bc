// FileSystem::loadTexture: data file -> decoded picture -> graphics texture.
// The OrbTexture is made only once the texture exists, so a failed load
// prints its one line and no destruction line for an object that never held
// anything.

#include "kit/Console.h"
#include "kit/ImageCodec.h"
#include "resources/FileSystem.h"
#include "resources/OrbTexture.h"

#include <string>

// readPicture has already printed the reason when the image is empty. No mip chain is at hand on
// this path, so makeTexture gets a null one.
Ref<OrbTexture> FileSystem::loadTexture(const std::string& name) {
    std::int32_t size = 0;
    std::uint32_t stamp = 0;
    const Image image = readPicture(name, size, stamp);
    if (image.empty()) {
        return {};
    }
    return makeTexture(name, image, nullptr, size, stamp);
}

// Gives the bare Texture, not an OrbTexture, so dropping it after its contents are adopted prints
// no destruction line. An empty result tells the caller to leave the old texture alone.
Ref<Texture> FileSystem::remakeTexture(const std::string& name) {
    std::int32_t size = 0;
    std::uint32_t stamp = 0;
    const Image image = readPicture(name, size, stamp);
    if (image.empty()) {
        return {};
    }
    Ref<Texture> texture = Texture::fromImage(name, image);
    if (!texture) {
        consoleLine("Cannot create texture: " + name);
    }
    return texture;
}

// An empty image is the only sign of failure, and each failure prints exactly one line. size and
// stamp are written only on success.
Image FileSystem::readPicture(const std::string& name, std::int32_t& size, std::uint32_t& stamp) {
    if (!exists(name)) {
        consoleLine("Cannot find texture: " + name);
        return {};
    }
    std::unique_ptr<FileData> file = read(name);
    if (!file) {
        consoleLine("Cannot read texture: " + name);
        return {};
    }
    std::string error;
    Image image = decodeImage(file->data.data(), static_cast<std::size_t>(file->size), error);
    if (image.empty()) {
        consoleLine("Cannot decode texture: " + name + " (" + error + ")");
        return {};
    }
    size = file->size;
    stamp = file->stamp;
    return image;
}

// Shared by loadTexture and by the path for pictures decoded ahead, so both print the same line on
// failure and record the same file details. mipChain may be null.
Ref<OrbTexture> FileSystem::makeTexture(const std::string& name, const Image& image,
                                        const std::vector<Image>* mipChain, std::int32_t fileSize,
                                        std::uint32_t fileStamp) {
    Ref<Texture> texture = Texture::fromImage(name, image, mipChain);
    if (!texture) {
        consoleLine("Cannot create texture: " + name);
        return {};
    }
    Ref<OrbTexture> result(new OrbTexture(name, std::move(texture)));
    result->setFileInfo(fileSize, fileStamp);
    return result;
}
