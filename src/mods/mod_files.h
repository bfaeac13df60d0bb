#pragma once
// The one door of the shared mod code to files: manifests, the mod digest, the mods list and scripts
// reach the file system only through the provider installed at that moment. The game program keeps the
// built-in disk provider; the launcher installs its own. No operation writes a message: callers turn
// the answers into their own sentences.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kesh::mods {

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
};

// The installed provider, or the disk provider when none is. Ask anew for each use.
ModFilesProvider &mod_files_provider();
// Installs `provider` (null: back to the disk provider). It belongs to the caller and must outlive
// its installation; the previous one is not destroyed.
void use_mod_files_provider(ModFilesProvider *provider);

}  // namespace kesh::mods
