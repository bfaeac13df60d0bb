/*
 * Keeps planned byte edits in lists keyed by a case-folded path and replays them on a file's
 * loaded bytes. Conflicts between mods are settled when an edit is planned, so replaying looks
 * only at the calling mod's edits. The file's size is known only at replay, so the bounds check
 * waits until then.
 */
#include "src/mods/mod_edits.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <utility>

namespace kesh::mods {

namespace {

// Changes only a to z, whatever the locale; separators and other bytes must match exactly.
std::string key_of(const std::string &path) {
    std::string key = path;
    for (char &c : key) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return key;
}

// The longest result, "0x" with 16 digits and the terminator, takes 19 bytes.
std::string hex(uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%" PRIX64, value);
    return text;
}

// One past the last byte, in 64 bits because offset plus length can exceed 32.
uint64_t end_of(const ModEdits::Edit &edit) { return uint64_t{edit.offset} + edit.bytes.size(); }

}  // namespace

bool ModEdits::add(const std::string &mod_id, const std::string &path, uint32_t offset, std::string bytes,
                   std::string &error) {
    std::vector<Edit> &edits = by_path_[key_of(path)];
    const uint64_t end = uint64_t{offset} + bytes.size();
    for (const Edit &other : edits) {
        // A mod may overlap its own edits; the one planned later wins.
        if (other.mod_id == mod_id) continue;
        // Half-open ranges: with 4 bytes at 0x10, ending at 0x14, an edit at 0x13 is refused and
        // one at 0x14 accepted.
        if (offset < end_of(other) && other.offset < end) {
            error = "its edit to " + path + " at " + hex(offset) + " overlaps one " + other.mod_id + " made at " +
                    hex(other.offset) + "; two mods can't change the same bytes";
            return false;
        }
    }
    edits.push_back(Edit{mod_id, offset, std::move(bytes)});
    return true;
}

int ModEdits::apply(const std::string &mod_id, const std::string &path, uint8_t *bytes, size_t size,
                    std::string &error) const {
    const auto found = by_path_.find(key_of(path));
    if (found == by_path_.end()) return 0;
    // Checks all the mod's edits before the first write, so a failure leaves no partial patch.
    for (const Edit &edit : found->second) {
        if (edit.mod_id == mod_id && end_of(edit) > size) {
            error = "its edit to " + path + " at " + hex(edit.offset) + " (" + std::to_string(edit.bytes.size()) +
                    " bytes) is past the end of the file, which has " + std::to_string(size);
            return -1;
        }
    }
    bool changed = false;
    for (const Edit &edit : found->second) {
        if (edit.mod_id != mod_id) continue;
        uint8_t *at = bytes + edit.offset;
        if (std::memcmp(at, edit.bytes.data(), edit.bytes.size()) != 0) {
            std::memcpy(at, edit.bytes.data(), edit.bytes.size());
            changed = true;
        }
    }
    return changed ? 1 : 0;
}

void ModEdits::clear(const std::string &mod_id) {
    for (auto it = by_path_.begin(); it != by_path_.end();) {
        std::erase_if(it->second, [&](const Edit &edit) { return edit.mod_id == mod_id; });
        // Erasing yields the next iterator, so the loop header must not advance it.
        it = it->second.empty() ? by_path_.erase(it) : std::next(it);
    }
}

void ModEdits::clear_all() { by_path_.clear(); }

size_t ModEdits::count(const std::string &mod_id) const {
    size_t n = 0;
    for (const auto &[key, edits] : by_path_) {
        for (const Edit &edit : edits) n += edit.mod_id == mod_id ? 1 : 0;
    }
    return n;
}

ModEdits &mod_edits() {
    static ModEdits edits;
    return edits;
}

}  // namespace kesh::mods
