// FileSystem::loadTexture: data file -> decoded picture -> graphics texture.
// The OrbTexture is made only once the texture exists, so a failed load
// prints its one line and no destruction line for an object that never held
// anything.

#include "kit/Console.h"
#include "kit/ImageCodec.h"
#include "resources/FileSystem.h"
#include "resources/OrbTexture.h"

#include <string>

Ref<OrbTexture> FileSystem::loadTexture(const std::string& name) {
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
    const Image image = decodeImage(file->data.data(), static_cast<std::size_t>(file->size), error);
    if (image.empty()) {
        consoleLine("Cannot decode texture: " + name + " (" + error + ")");
        return {};
    }
    return makeTexture(name, image, nullptr, file->size, file->stamp);
}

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
