#pragma once
// Byte edits of disc files that scripted mods plan while a game starts: kept in memory for the game
// that is starting, refused where they would change bytes another mod claimed first, and written into a
// file each time the game loads it. Main thread only.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kesh::mods {

class ModEdits {
public:
    struct Edit {
        std::string mod_id;
        uint32_t offset = 0;
        std::string bytes;  // at least one
    };

    // Plans `bytes` at `offset` of the file; false with `error` set when a range of another mod's edit of
    // that file overlaps it (ranges that only touch do not).
    bool add(const std::string &mod_id, const std::string &path, uint32_t offset, std::string bytes,
             std::string &error);
    // Writes the mod's edits of the file into its loaded bytes, in the order they were planned: 1 when a
    // byte changed, 0 when none did, -1 with `error` set (and nothing written) when one of them ends past
    // the file's end.
    int apply(const std::string &mod_id, const std::string &path, uint8_t *bytes, size_t size,
              std::string &error) const;
    void clear(const std::string &mod_id);
    void clear_all();
    size_t count(const std::string &mod_id) const;

private:
    // By the path with its ASCII letters upper-cased, so both spellings of a path name one file.
    std::map<std::string, std::vector<Edit>> by_path_;
};

// The process-wide edits.
ModEdits &mod_edits();

}  // namespace kesh::mods
