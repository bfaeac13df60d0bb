#pragma once
// The saved game for fixtures, placed by its documented layout rather than by the game's own record types:
// the layout table (tests/support/saved_game_layout.tsv) and a 12,904-byte image written from named field
// values, with every byte it was not told patterned.

#include "tests/support/bytes.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kesh::test {

// One row of the layout table: a field of a record.
struct SaveLayoutField {
    std::string record;
    std::string path;     // inside its record, such as "progress.level" or "derived.weapon.power"
    uint32_t offset = 0;  // of the first element, from the record's start
    uint32_t size = 0;    // bytes of one element; of the little-endian storage word for a bit field
    uint32_t count = 0;   // elements, `size` bytes apart
    std::string type;     // u8 s8 u16 s16 u32 s32, reserved (bytes), bits, sbits (signed), or a record's name
    uint32_t shift = 0;   // a bit field's lowest bit in its word
    uint32_t width = 0;   // and its bits

    bool is_bits() const { return type == "bits" || type == "sbits"; }
    bool is_signed() const { return type == "sbits" || (!type.empty() && type[0] == 's' && type != "sbits"); }
    bool is_record() const;
    // The bits a value of the field has (all of an element for plain fields).
    uint32_t value_bits() const { return is_bits() ? width : 8 * size; }
};

// One element of a field, as it lies in the whole save image.
struct SavePlace {
    const SaveLayoutField *field = nullptr;
    uint32_t offset = 0;  // of the element
};

class SaveLayout {
public:
    // The committed table, read once.
    static const SaveLayout &documented();
    explicit SaveLayout(std::string_view table);

    uint32_t record_size(std::string_view record) const;
    const std::vector<SaveLayoutField> &fields(std::string_view record) const;
    // A field element by its path from the saved game: "money", "words[5]", "characters[1].equipment[0].
    // info.item_type", "characters[0].stats[3].points". An index names the element of the field that has
    // several; throws for a path the layout does not have.
    SavePlace place(std::string_view path) const;

private:
    struct Match {
        const SaveLayoutField *field = nullptr;
        size_t end = 0;   // the token after the field's
        long index = -1;  // -1: none given
    };
    Match longest_field(std::string_view record, const std::vector<std::string> &tokens, size_t k) const;

    std::map<std::string, uint32_t, std::less<>> sizes_;
    std::map<std::string, std::vector<SaveLayoutField>, std::less<>> fields_;
};

// What a new game and a loaded save replace: the 12,896-byte layout and the two words after it.
class SaveImage {
public:
    static constexpr size_t kBytes = 12904;
    static constexpr size_t kLayoutBytes = 12896;

    // Every byte patterned from the seed, the reserved ones and the two trailing words included.
    explicit SaveImage(uint64_t seed = 1, const SaveLayout &layout = SaveLayout::documented());

    // The value of a field element: its bits for a bit field, else its little-endian bytes; signed types
    // are sign-extended.
    int64_t get(std::string_view path) const { return get(layout_.place(path)); }
    int64_t get(const SavePlace &place) const;
    SaveImage &set(std::string_view path, int64_t value) { return set(layout_.place(path), value); }
    SaveImage &set(const SavePlace &place, int64_t value);
    // A text field (a name): its bytes, then zeros to the field's end.
    SaveImage &text(std::string_view path, std::string_view value);

    const Bytes &bytes() const { return bytes_; }
    uint8_t *data() { return bytes_.data(); }

private:
    const SaveLayout &layout_;
    Bytes bytes_;
};

}  // namespace kesh::test
