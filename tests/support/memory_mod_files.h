#pragma once
// An in-memory mod files provider that installs itself for its lifetime: files and folders live in
// maps, and chosen reads and listings fail, which a test run as root cannot make the disk do.

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "src/mods/mod_files.h"

namespace kesh::test {

class MemoryModFiles : public kesh::mods::ModFilesProvider {
public:
    using path = std::filesystem::path;

    MemoryModFiles() { kesh::mods::use_mod_files_provider(this); }
    ~MemoryModFiles() override { kesh::mods::use_mod_files_provider(nullptr); }
    MemoryModFiles(const MemoryModFiles &) = delete;
    MemoryModFiles &operator=(const MemoryModFiles &) = delete;

    // A file, replacing one at the same path; its folders exist from then on.
    void put(const path &file, std::string bytes);
    void add_folder(const path &folder);
    // The file is gone (its folders stay).
    void remove(const path &file);
    // The file's reads answer false (its size and type stay known).
    void fail_read(const path &file);
    // Listing the folder, or any folder above it, answers false.
    void fail_listing(const path &folder);
    // The bytes of a file, or none.
    std::optional<std::string> contents(const path &file) const;

    bool read(const path &file, std::string &bytes) override;
    std::optional<std::uint64_t> size(const path &file) override;
    bool is_file(const path &p) override;
    bool is_folder(const path &p) override;
    // Files below the folder in the order they were first put.
    bool files_under(const path &folder, std::vector<path> &files) override;
    bool write(const path &file, std::string_view bytes) override;

private:
    static std::string key(const path &p);
    const std::string *find(const path &file) const;

    std::vector<std::pair<std::string, std::string>> files_;
    std::set<std::string> folders_;
    std::set<std::string> failing_reads_;
    std::set<std::string> failing_listings_;
};

}  // namespace kesh::test
