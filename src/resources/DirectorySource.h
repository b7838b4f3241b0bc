#pragma once
// Loose data files under a host directory (the root). A name maps to
// root + "/" + name, or to the name itself when the root is empty.

#include "resources/DataSource.h"

class DirectorySource : public DataSource {
public:
    ~DirectorySource() override;

    int open(const std::string& path) override;
    int close() override;
    bool exists(const std::string& name) override;
    bool isDirectory(const std::string& name) override;
    std::unique_ptr<FileData> read(const std::string& name) override;
    bool matches(const std::string& name, std::int32_t size, std::uint32_t stamp) override;

private:
    std::string hostPath(const std::string& name) const;
};
