#pragma once
// The one door of the shared mod code to files: manifests, the mod digest, the mods list and scripts
// reach the file system only through the provider installed at that moment. The game program keeps the
// built-in disk provider; the launcher installs its own. No operation writes a message: callers turn
// the answers into their own sentences.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kesh::mods {

// The largest file of a mod that the game reads: a script has to fit in its Lua state's 32 MiB, and a mod
// reads no other file of its own.
inline constexpr std::uint64_t max_mod_file_bytes = 33554432;

// What a bounded read found.
enum class ModFileRead { Read, Missing, Unreadable, NotRegular, Outside, TooLarge };

class ModFilesProvider {
public:
    virtual ~ModFilesProvider() = default;

    // True with `bytes` replaced by the whole file (any bytes, zero bytes included); false with
    // `bytes` untouched when the file cannot be read.
    virtual bool read(const std::filesystem::path &path, std::string &bytes) = 0;
    // The size of the file, following links; none when it cannot be taken or the path is no file.
    virtual std::optional<std::uint64_t> size(const std::filesystem::path &path) = 0;
    // The type of the path, following links; false on any error.
    virtual bool is_file(const std::filesystem::path &path) = 0;
    virtual bool is_folder(const std::filesystem::path &path) = 0;
    // Appends the path, relative to `folder`, of every regular file below it at any depth, without
    // entering linked folders, in the order met; `files` is not cleared. False when the walk failed
    // (what was appended before stays).
    virtual bool files_under(const std::filesystem::path &folder, std::vector<std::filesystem::path> &files) = 0;
    // True when the file now holds exactly `bytes`; on false the previous file is untouched.
    virtual bool write(const std::filesystem::path &path, std::string_view bytes) = 0;

    // Hands the bytes of a regular file of at most `limit` bytes to `take`, in order, in pieces of at most
    // 64 KiB, never holding more; with `within`, only when the file's real path lies inside the real path of
    // that folder, so that no link leads a mod's reads out of its folder. Anything but a regular file
    // (a pipe, a device) is refused unopened, since opening one can wait forever. Read, or why not; a
    // file that grows past the limit while it is read may have handed pieces over before TooLarge.
    // This form, over the operations above, checks the type and the size only: a provider without real
    // paths (the launcher's, the tests') has no links to follow.
    virtual ModFileRead read_bounded(const std::filesystem::path &path, std::uint64_t limit,
                                     const std::function<void(std::string_view)> &take,
                                     const std::filesystem::path *within = nullptr);
};

// The whole file through read_bounded; `bytes` replaced only when it was read.
ModFileRead read_bounded_file(const std::filesystem::path &path, std::uint64_t limit, std::string &bytes,
                              const std::filesystem::path *within = nullptr);
// The sentence about a file that was not read, `what` naming it ("its script main.lua"): "... can't be
// read", "... isn't a regular file", "... leads outside the mod's folder", "... is larger than 32 MiB".
std::string mod_file_refusal(ModFileRead found, std::string_view what, std::uint64_t limit);

// The installed provider, or the disk provider when none is. Ask anew for each use.
ModFilesProvider &mod_files_provider();
// Installs `provider` (null: back to the disk provider). It belongs to the caller and must outlive
// its installation; the previous one is not destroyed.
void use_mod_files_provider(ModFilesProvider *provider);

}  // namespace kesh::mods
