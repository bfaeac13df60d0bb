#pragma once
// A launcher files provider over the disk that fails chosen operations the way a troubled or
// read-only disk does. Tests run as root, where permissions stop nothing, so a folder is made
// read-only here: nothing can be created in it, renamed into or out of it, or removed from it.

#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <system_error>

#include "tests/support/faulty_streams.h"
#include "tests/support/forwarding_files_provider.h"

namespace kesh::test {

class FaultyFiles final : public ForwardingFilesProvider {
public:
    using Path = std::filesystem::path;
    using PathRule = std::function<bool(const Path &)>;
    using MoveRule = std::function<bool(const Path &from, const Path &to)>;

    std::set<Path> read_only;  // folders, as given
    PathRule fail_write = [](const Path &) { return false; };  // the file cannot be opened for writing
    PathRule fail_read = [](const Path &) { return false; };   // the file cannot be opened for reading
    PathRule fail_size = [](const Path &) { return false; };
    PathRule fail_list = [](const Path &) { return false; };   // the listing breaks off after its entries
    PathRule fail_remove = [](const Path &) { return false; };
    MoveRule fail_rename = [](const Path &, const Path &) { return false; };
    MoveRule fail_copy = [](const Path &, const Path &) { return false; };

    static std::error_code io_error() { return std::make_error_code(std::errc::io_error); }
    static std::error_code read_only_error() { return std::make_error_code(std::errc::read_only_file_system); }

    std::unique_ptr<std::ostream> open_write(const Path &p, std::ios_base::openmode mode) override {
        if (fail_write(p) || in_read_only(p)) {
            auto refused = std::make_unique<std::ostringstream>();
            refused->setstate(std::ios::failbit);
            return refused;
        }
        return next().open_write(p, mode);
    }
    std::unique_ptr<std::istream> open_read(const Path &p, std::ios_base::openmode mode) override {
        return fail_read(p) ? unopened_input() : next().open_read(p, mode);
    }
    std::uint64_t file_size(const Path &p, std::error_code &e) override {
        if (fail_size(p)) {
            e = io_error();
            return static_cast<std::uint64_t>(-1);
        }
        return next().file_size(p, e);
    }
    std::vector<kesh::launcher::FileEntry> list(const Path &p, bool recursive, std::error_code &e) override {
        std::vector<kesh::launcher::FileEntry> entries = next().list(p, recursive, e);
        if (fail_list(p)) {
            e = io_error();
        }
        return entries;
    }
    bool create_directories(const Path &p, std::error_code &e) override {
        // The folder that would receive the first new one is the nearest that exists.
        std::error_code ignored;
        Path existing = p;
        while (!existing.empty() && existing != existing.root_path() && !next().exists(existing, ignored)) {
            existing = existing.parent_path();
        }
        if (existing != p && read_only.contains(existing)) {
            e = read_only_error();
            return false;
        }
        return next().create_directories(p, e);
    }
    bool remove(const Path &p, std::error_code &e) override {
        if (fail_remove(p) || in_read_only(p)) {
            e = in_read_only(p) ? read_only_error() : io_error();
            return false;
        }
        return next().remove(p, e);
    }
    std::uint64_t remove_all(const Path &p, std::error_code &e) override {
        if (fail_remove(p) || in_read_only(p)) {
            e = io_error();
            return static_cast<std::uint64_t>(-1);
        }
        return next().remove_all(p, e);
    }
    void rename(const Path &from, const Path &to, std::error_code &e) override {
        if (fail_rename(from, to) || in_read_only(from) || in_read_only(to)) {
            e = io_error();
            return;
        }
        next().rename(from, to, e);
    }
    bool copy_file(const Path &from, const Path &to, std::filesystem::copy_options o, std::error_code &e) override {
        if (fail_copy(from, to) || in_read_only(to)) {
            e = io_error();
            return false;
        }
        return next().copy_file(from, to, o, e);
    }

private:
    bool in_read_only(const Path &p) const { return read_only.contains(p.parent_path()); }
};

}  // namespace kesh::test
