#pragma once
// A place data files are read from: a host directory or a zip archive.
//
// A source is open exactly when its path is non-empty. Names are relative,
// with "/" as separator, exactly as the settings files write them. `open`
// and `close` return 0 on success and 1 on failure. `read` hands the caller
// a whole file, or nothing.

#include "resources/FileData.h"

#include <memory>
#include <string>

class DataSource {
public:
    virtual ~DataSource() = default;

    virtual int open(const std::string& path) = 0;
    virtual int close() = 0;
    virtual bool exists(const std::string& name) = 0;
    virtual bool isDirectory(const std::string& name) = 0;
    virtual std::unique_ptr<FileData> read(const std::string& name) = 0;
    // Whether the named file still has this size and stamp.
    virtual bool matches(const std::string& name, std::int32_t size, std::uint32_t stamp) = 0;

    virtual const std::string& path() const { return path_; }
    virtual bool isOpen() const { return !path_.empty(); }

protected:
    std::string path_;
};
