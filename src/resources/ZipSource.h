#pragma once
// Data files inside a zip archive, read through minizip's unzip interface.
//
// Names are found without regard to the case of ASCII letters
// ('Ships/Red.PNG' finds 'ships/red.png'); other bytes compare exactly.
// Problems with an entry print one console line and make `read` give none.
// The archive handle keeps a current entry, so calls must not interleave.

#include "resources/DataSource.h"

struct unz_file_info_s;

class ZipSource : public DataSource {
public:
    ~ZipSource() override;

    int open(const std::string& path) override;
    int close() override;
    bool exists(const std::string& name) override;
    bool isDirectory(const std::string& name) override;
    std::unique_ptr<FileData> read(const std::string& name) override;
    bool matches(const std::string& name, std::int32_t size, std::uint32_t stamp) override;

private:
    bool locate(const std::string& name);
    // Locates the entry again and reads its information; false, after the
    // archive's console line, when either fails.
    bool entryInfo(const std::string& name, unz_file_info_s& info);

    void* archive_ = nullptr; // minizip's unzFile
};
