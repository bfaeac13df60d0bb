#include "launcher/core/common/atomic_file.h"

#include <istream>
#include <ostream>

#include "launcher/core/common/files_provider.h"
#include "launcher/core/common/random_provider.h"

namespace kesh::launcher {

namespace fs = std::filesystem;

namespace {

void set_error(std::string *error, std::string message) {
    if (error != nullptr) {
        *error = std::move(message);
    }
}

// Two writers of one target never share a temporary file: each draws its own two numbers.
fs::path temporary_sibling(const fs::path &path) {
    RandomProvider &random = RandomProvider::system();
    const std::uint32_t first = random.next();
    const std::uint32_t second = random.next();
    fs::path temporary = path;
    temporary += ".tmp-" + std::to_string(first) + "-" + std::to_string(second);
    return temporary;
}

}  // namespace

bool AtomicFile::write(const fs::path &path, std::string_view contents, std::string *error) {
    return write_with(
        path,
        [contents](std::ostream &stream) {
            stream.write(contents.data(), static_cast<std::streamsize>(contents.size()));
            return true;
        },
        error);
}

bool AtomicFile::write_with(const fs::path &path, const std::function<bool(std::ostream &)> &produce,
                            std::string *error) {
    FilesProvider &files = files_provider();
    std::error_code code;
    const fs::path parent = path.parent_path();
    if (!parent.empty()) {
        files.create_directories(parent, code);
        if (code) {
            set_error(error, "cannot create " + parent.string() + ": " + code.message());
            return false;
        }
    }

    const fs::path temporary = temporary_sibling(path);
    bool written = false;
    std::error_code ignored;
    {
        std::unique_ptr<std::ostream> stream =
            files.open_write(temporary, std::ios_base::binary | std::ios_base::trunc);
        try {
            written = stream && *stream && produce(*stream);
        } catch (...) {
            stream.reset();
            files.remove(temporary, ignored);
            throw;
        }
        // Closed here, so that an error the system reports only at close counts too.
        written = stream && finish_writing(*stream) && written;
    }
    if (!written) {
        files.remove(temporary, ignored);
        set_error(error, "cannot write " + temporary.string());
        return false;
    }
    // Without this a crash soon after the rename can leave the target empty on many file systems.
    files.sync(temporary, code);
    if (code) {
        files.remove(temporary, ignored);
        set_error(error, "cannot write " + temporary.string() + ": " + code.message());
        return false;
    }

    files.rename(temporary, path, code);
    if (code) {
        files.remove(temporary, ignored);
        set_error(error, "cannot replace " + path.string() + ": " + code.message());
        return false;
    }
    // The new contents are in place and complete; a folder that cannot be synced (some file systems
    // refuse it) only loses durability of the rename, so its error is not a failure of the write.
    files.sync(parent.empty() ? fs::path(".") : parent, ignored);
    return true;
}

std::optional<std::string> AtomicFile::read(const fs::path &path, std::string *error) {
    FilesProvider &files = files_provider();
    std::error_code code;
    const std::uint64_t size = files.file_size(path, code);
    if (code) {
        set_error(error, "cannot read " + path.string() + ": " + code.message());
        return std::nullopt;
    }
    if (size > max_read_bytes) {
        set_error(error, path.string() + " is too large");
        return std::nullopt;
    }
    std::unique_ptr<std::istream> stream = files.open_read(path, std::ios_base::binary);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (stream) {
        stream->read(bytes.data(), static_cast<std::streamsize>(size));
    }
    // A file that shrank after its size was taken comes up short; a file that grew yields its first
    // `size` bytes.
    if (!stream || stream->fail() || static_cast<std::uint64_t>(stream->gcount()) != size) {
        set_error(error, "cannot read " + path.string());
        return std::nullopt;
    }
    return bytes;
}

bool AtomicFile::read_bytes(const fs::path &path, std::vector<std::uint8_t> &bytes) {
    std::optional<std::string> contents = read(path, nullptr);
    if (!contents) {
        return false;
    }
    bytes.assign(contents->begin(), contents->end());
    return true;
}

}  // namespace kesh::launcher
