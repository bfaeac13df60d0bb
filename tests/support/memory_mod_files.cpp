/*
 * Answers the mod files interface from a list of files and a set of folders, both looked up by one
 * normalised spelling of the path. Putting a file also creates its folders, while removing it
 * leaves them. The failure sets are consulted by reads and listings alone, so `contents` still
 * shows what a file holds when its reads fail.
 */
#include "tests/support/memory_mod_files.h"

namespace kesh::test {

// "/mods/x/../a/" and "/mods/a" both become "/mods/a"; a lone "/" is kept.
std::string MemoryModFiles::key(const path &p) {
    std::string text = p.lexically_normal().generic_string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

const std::string *MemoryModFiles::find(const path &file) const {
    const std::string wanted = key(file);
    for (const auto &[name, bytes] : files_) {
        if (name == wanted) return &bytes;
    }
    return nullptr;
}

void MemoryModFiles::put(const path &file, std::string bytes) {
    const std::string name = key(file);
    // "/mods/a/b.txt" adds "/mods/a" and "/mods". The walk ends at the root, or at the empty path
    // for a relative name.
    for (path folder = path(name).parent_path(); !folder.empty() && folder != folder.root_path();
         folder = folder.parent_path()) {
        folders_.insert(key(folder));
    }
    // A file put again keeps its place in the list, and so in the listings.
    for (auto &[existing, old] : files_) {
        if (existing == name) {
            old = std::move(bytes);
            return;
        }
    }
    files_.emplace_back(name, std::move(bytes));
}

void MemoryModFiles::add_folder(const path &folder) { folders_.insert(key(folder)); }

void MemoryModFiles::remove(const path &file) {
    const std::string name = key(file);
    std::erase_if(files_, [&](const auto &entry) { return entry.first == name; });
}

void MemoryModFiles::fail_read(const path &file) { failing_reads_.insert(key(file)); }

void MemoryModFiles::fail_listing(const path &folder) { failing_listings_.insert(key(folder)); }

std::optional<std::string> MemoryModFiles::contents(const path &file) const {
    const std::string *bytes = find(file);
    return bytes != nullptr ? std::optional<std::string>(*bytes) : std::nullopt;
}

bool MemoryModFiles::read(const path &file, std::string &bytes) {
    const std::string *found = find(file);
    // On failure the caller's string is left as it was.
    if (found == nullptr || failing_reads_.contains(key(file))) return false;
    bytes = *found;
    return true;
}

std::optional<std::uint64_t> MemoryModFiles::size(const path &file) {
    const std::string *found = find(file);
    return found != nullptr ? std::optional<std::uint64_t>(found->size()) : std::nullopt;
}

bool MemoryModFiles::is_file(const path &p) { return find(p) != nullptr; }

bool MemoryModFiles::is_folder(const path &p) { return folders_.contains(key(p)); }

bool MemoryModFiles::files_under(const path &folder, std::vector<path> &files) {
    const std::string base = key(folder);
    if (!folders_.contains(base)) return false;
    for (const std::string &failing : failing_listings_) {
        // Refuses a folder that is marked, lies below a marked one or has a marked one somewhere
        // below it.
        if (base == failing || base.starts_with(failing + "/") || failing.starts_with(base + "/")) return false;
    }
    // The slash keeps "/mods/ab/c" out of a listing of "/mods/a". Names are added to `files`
    // relative to the folder, after what it already holds.
    const std::string prefix = base + "/";
    for (const auto &[name, bytes] : files_) {
        if (name.starts_with(prefix)) files.emplace_back(name.substr(prefix.size()));
    }
    return true;
}

bool MemoryModFiles::write(const path &file, std::string_view bytes) {
    // Checked before `put`, which would create the missing folder itself.
    if (!folders_.contains(key(path(key(file)).parent_path()))) return false;
    put(file, std::string(bytes));
    return true;
}

}  // namespace kesh::test
