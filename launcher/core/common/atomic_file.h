#pragma once
// Whole-file reads with a size cap, and file replacement that readers only ever see complete.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kesh::launcher {

class AtomicFile {
public:
    // Bounds the memory of every file the core loads whole (settings, manifests, catalogue, cue sheets,
    // mods lists, card images).
    static constexpr std::uint64_t max_read_bytes = 67'108'864;

    // Replaces the file at `path` with `contents`: writes a temporary sibling, makes it durable, renames
    // it over the target and makes the rename durable. On failure the target is unchanged, no
    // temporary file is left, and a message goes to `*error` when `error` is not null.
    static bool write(const std::filesystem::path &path, std::string_view contents, std::string *error);

    // `write` for contents too large to hold: `produce` writes them to the stream it is given (a file
    // that allows seeking) and returns false to give up, which fails the write like a full disk.
    static bool write_with(const std::filesystem::path &path, const std::function<bool(std::ostream &)> &produce,
                           std::string *error);

    // The whole file, or nothing with a message in `*error` when `error` is not null. Never partial.
    static std::optional<std::string> read(const std::filesystem::path &path, std::string *error);

    // `read` without a message; `bytes` is left untouched on failure.
    static bool read_bytes(const std::filesystem::path &path, std::vector<std::uint8_t> &bytes);
};

}  // namespace kesh::launcher
