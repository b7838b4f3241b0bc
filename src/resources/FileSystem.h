#pragma once
// The game's data files, searched through an ordered list of mounted sources
// (host directories and zip archives); the first source that has a name wins.
//
// A file is always read whole into memory and decoded from there by its
// consumer. The file system itself prints nothing; the texture and font
// loads below report what they cannot find. Sources are owned and live until
// the file system goes, closed in mount order.

#include "kit/Ref.h"
#include "resources/DataSource.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class OrbTexture;
class FontResource;
class Texture;
struct Image;

class FileSystem {
public:
    FileSystem() = default;
    ~FileSystem();
    FileSystem(const FileSystem&) = delete;
    FileSystem& operator=(const FileSystem&) = delete;

    // 0 when the path was added or is already mounted; 1 when nothing was
    // added (empty path, nothing at the path, or a file that is no archive).
    int mount(const std::string& path);
    bool exists(const std::string& name);
    std::unique_ptr<FileData> read(const std::string& name);
    std::size_t sourceCount() const { return sources_.size(); }
    // The mounted paths, in mount order.
    std::vector<std::string> mountedPaths() const;

    // An empty reference, after one console line, when the texture cannot be
    // found, read or decoded.
    Ref<OrbTexture> loadTexture(const std::string& name);
    // The last step of loadTexture, for a picture already read and decoded
    // (mipChain: its smaller levels if built ahead, or null): an empty
    // reference, after its console line, when no texture can be made.
    static Ref<OrbTexture> makeTexture(const std::string& name, const Image& image,
                                       const std::vector<Image>* mipChain, std::int32_t fileSize,
                                       std::uint32_t fileStamp);
    // The texture of a file loaded before, made again in the current window
    // (after a new window): an empty reference, after its console line, when
    // it cannot be made.
    Ref<Texture> remakeTexture(const std::string& name);
    // Does not return when the font cannot be found, read or parsed: it
    // prints why and ends the program with a nonzero status.
    Ref<FontResource> loadFont(const std::string& name);

private:
    // Reads and decodes a picture; empty, after its console line, on failure.
    Image readPicture(const std::string& name, std::int32_t& size, std::uint32_t& stamp);

    std::vector<std::unique_ptr<DataSource>> sources_;
};

extern FileSystem fileSystem;
