#pragma once
// The one door of the launcher core to the file system. Every file and folder access of the core goes
// through `files_provider()`, so the whole core can run over a substitute file system.

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <system_error>
#include <vector>

namespace kesh::launcher {

// One row of a folder listing.
struct FileEntry {
    std::filesystem::path path;  // folder path joined with the entry name
    bool directory = false;      // a folder, links followed
    bool regular = false;        // a regular file, links followed
    bool symlink = false;        // the entry itself is a symbolic link
    std::uint64_t size = 0;      // bytes when `regular`, else 0
};

// Every operation but the two stream openers reports file-system failures in `error` (cleared on
// success) and never throws for them. The disk implementation gives each operation the meaning of
// the std::filesystem operation of the same name in its error-code form.
class FilesProvider {
public:
    virtual ~FilesProvider() = default;

    virtual bool exists(const std::filesystem::path &path, std::error_code &error) = 0;
    virtual bool is_directory(const std::filesystem::path &path, std::error_code &error) = 0;
    virtual bool is_regular_file(const std::filesystem::path &path, std::error_code &error) = 0;
    // All ones on failure.
    virtual std::uint64_t file_size(const std::filesystem::path &path, std::error_code &error) = 0;
    // The earliest representable time on failure.
    virtual std::filesystem::file_time_type last_write_time(const std::filesystem::path &path,
                                                            std::error_code &error) = 0;
    // The folder's direct entries, or with `recursive` the whole tree without descending into linked
    // folders, in the platform's order. A failure part-way returns what was gathered with the error set.
    virtual std::vector<FileEntry> list(const std::filesystem::path &folder, bool recursive,
                                        std::error_code &error) = 0;
    // True when the last folder was created; an existing folder is no error.
    virtual bool create_directories(const std::filesystem::path &path, std::error_code &error) = 0;
    virtual bool remove(const std::filesystem::path &path, std::error_code &error) = 0;
    // Entries removed; all ones on failure.
    virtual std::uint64_t remove_all(const std::filesystem::path &path, std::error_code &error) = 0;
    // Replaces an existing file at `to` in one step.
    virtual void rename(const std::filesystem::path &from, const std::filesystem::path &to,
                        std::error_code &error) = 0;
    virtual bool copy_file(const std::filesystem::path &from, const std::filesystem::path &to,
                           std::filesystem::copy_options options, std::error_code &error) = 0;
    virtual void copy(const std::filesystem::path &from, const std::filesystem::path &to,
                      std::filesystem::copy_options options, std::error_code &error) = 0;
    // All three counts all ones on failure.
    virtual std::filesystem::space_info space(const std::filesystem::path &path, std::error_code &error) = 0;
    // Empty on failure.
    virtual std::filesystem::path weakly_canonical(const std::filesystem::path &path, std::error_code &error) = 0;
    virtual bool equivalent(const std::filesystem::path &first, const std::filesystem::path &second,
                            std::error_code &error) = 0;
    // Replaces the entry's permission bits with `bits`.
    virtual void permissions(const std::filesystem::path &path, std::filesystem::perms bits,
                             std::error_code &error) = 0;
    // Never null: a failed open shows as the stream's failed state. The provider adds only the
    // direction to `mode`; callers pass binary, truncating or appending flags themselves.
    virtual std::unique_ptr<std::istream> open_read(const std::filesystem::path &path,
                                                    std::ios_base::openmode mode) = 0;
    virtual std::unique_ptr<std::ostream> open_write(const std::filesystem::path &path,
                                                     std::ios_base::openmode mode) = 0;
    // Forces a closed file's contents, or a folder's entries, to stable storage, so that a power loss
    // after a replacing rename cannot leave an empty file behind.
    virtual void sync(const std::filesystem::path &path, std::error_code &error) = 0;
};

// Flushes and closes a stream from `open_write`; true when every byte written so far reached the file.
// A file stream is closed here so that an error the system reports only at close is not lost; any
// other stream is closed by its destruction.
bool finish_writing(std::ostream &stream);

// The installed provider, else the built-in disk provider. Safe to call from any thread.
FilesProvider &files_provider();

// Installs `provider` for the whole process (null restores the disk provider). The caller keeps
// ownership and keeps it alive while it is installed. The launcher itself never installs one.
void use_files_provider(FilesProvider *provider);

}  // namespace kesh::launcher
