/*
 * Sits between the launcher and its files provider: calls reach this object first, and what is not
 * overridden goes straight to next_ with its result and error code unchanged. A derived class
 * faults the calls it chooses and reaches the real operation through next(). The provider found at
 * construction is held by reference, so it must outlive this object.
 */
#pragma once
// A launcher files provider that installs itself for its lifetime and passes every call on to the
// provider that was installed before it. Tests derive from it and override only the calls they fault.

#include <filesystem>
#include <istream>
#include <memory>
#include <ostream>
#include <system_error>
#include <vector>

#include "launcher/core/common/files_provider.h"

namespace kesh::test {

class ForwardingFilesProvider : public kesh::launcher::FilesProvider {
public:
    using path = std::filesystem::path;

    // next_ is set before the body installs this object. In the other order next_ would refer to
    // this object itself and each forwarded call would recurse without end.
    ForwardingFilesProvider() : next_(kesh::launcher::files_provider()) { kesh::launcher::use_files_provider(this); }
    ~ForwardingFilesProvider() override { kesh::launcher::use_files_provider(nullptr); }
    // The launcher is given this object's address. A copy would not be the installed one, yet its
    // destructor would still change which provider is installed.
    ForwardingFilesProvider(const ForwardingFilesProvider &) = delete;
    ForwardingFilesProvider &operator=(const ForwardingFilesProvider &) = delete;

    bool exists(const path &p, std::error_code &e) override { return next_.exists(p, e); }
    bool is_directory(const path &p, std::error_code &e) override { return next_.is_directory(p, e); }
    bool is_regular_file(const path &p, std::error_code &e) override { return next_.is_regular_file(p, e); }
    std::uint64_t file_size(const path &p, std::error_code &e) override { return next_.file_size(p, e); }
    std::filesystem::file_time_type last_write_time(const path &p, std::error_code &e) override {
        return next_.last_write_time(p, e);
    }
    std::vector<kesh::launcher::FileEntry> list(const path &p, bool recursive, std::error_code &e) override {
        return next_.list(p, recursive, e);
    }
    bool create_directories(const path &p, std::error_code &e) override { return next_.create_directories(p, e); }
    bool remove(const path &p, std::error_code &e) override { return next_.remove(p, e); }
    // Goes to next_.remove_all and not through this class's remove, so a test that faults remove
    // alone has not faulted this call.
    std::uint64_t remove_all(const path &p, std::error_code &e) override { return next_.remove_all(p, e); }
    void rename(const path &from, const path &to, std::error_code &e) override { next_.rename(from, to, e); }
    bool copy_file(const path &from, const path &to, std::filesystem::copy_options o, std::error_code &e) override {
        return next_.copy_file(from, to, o, e);
    }
    void copy(const path &from, const path &to, std::filesystem::copy_options o, std::error_code &e) override {
        next_.copy(from, to, o, e);
    }
    std::filesystem::space_info space(const path &p, std::error_code &e) override { return next_.space(p, e); }
    path weakly_canonical(const path &p, std::error_code &e) override { return next_.weakly_canonical(p, e); }
    bool equivalent(const path &a, const path &b, std::error_code &e) override { return next_.equivalent(a, b, e); }
    void permissions(const path &p, std::filesystem::perms bits, std::error_code &e) override {
        next_.permissions(p, bits, e);
    }
    // The two open calls take no error code, so an override can show a fault only through the
    // stream it returns or by throwing.
    std::unique_ptr<std::istream> open_read(const path &p, std::ios_base::openmode mode) override {
        return next_.open_read(p, mode);
    }
    std::unique_ptr<std::ostream> open_write(const path &p, std::ios_base::openmode mode) override {
        return next_.open_write(p, mode);
    }
    void sync(const path &p, std::error_code &e) override { next_.sync(p, e); }

protected:
    kesh::launcher::FilesProvider &next() { return next_; }

private:
    kesh::launcher::FilesProvider &next_;
};

}  // namespace kesh::test
