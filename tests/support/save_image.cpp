/*
 * Turns the layout table into records and fields, resolves dotted paths to byte offsets in the
 * save, and reads or writes values there. A path is walked record by record, each step adding the
 * offset of the chosen element, until its tokens run out. The image goes through the resulting
 * place for each access, so the table alone decides position, width and sign.
 */
#include "tests/support/save_image.h"

#include "tests/support/run_program.h"

#include <sstream>
#include <stdexcept>

namespace kesh::test {

namespace {

// A type missing from this list is taken for a record's name, so a new plain type must be added
// here.
const char *const kPlainTypes[] = {"u8", "s8", "u16", "s16", "u32", "s32", "reserved", "bits", "sbits"};

std::vector<std::string> split(std::string_view s, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t end = s.find(separator, start);
        // At the last part, end is npos and substr stops at the end of the text. Empty parts are
        // kept, and an empty text gives one empty part.
        parts.emplace_back(s.substr(start, end - start));
        if (end == std::string_view::npos) {
            return parts;
        }
        start = end + 1;
    }
}

// "stats[3]" is the name "stats" and the index 3; -1 without an index.
std::pair<std::string, long> name_and_index(const std::string &token) {
    const size_t open = token.find('[');
    if (open == std::string::npos) {
        return {token, -1};
    }
    if (token.back() != ']') {
        throw std::invalid_argument("bad index in '" + token + "'");
    }
    // For "stats[3]" the bracket is at 5 of 8 characters, so the number is 8 - 5 - 2 = 1 character
    // long.
    return {token.substr(0, open), std::stol(token.substr(open + 1, token.size() - open - 2))};
}

// Shifting a 64-bit value by 64 is undefined, so the full width is a case of its own.
uint64_t value_mask(uint32_t bits) { return bits >= 64 ? ~uint64_t{0} : (uint64_t{1} << bits) - 1; }

int64_t sign_extend(uint64_t value, uint32_t bits) {
    const uint64_t sign = uint64_t{1} << (bits - 1);
    // With 8 bits, 0xFF ^ 0x80 is 0x7F, and less 0x80 that is -1; 0x05 becomes 0x85 and then 5
    // again. The value must have no bits above its width.
    return static_cast<int64_t>((value ^ sign) - sign);
}

}  // namespace

bool SaveLayoutField::is_record() const {
    for (const char *plain : kPlainTypes) {
        if (type == plain) {
            return false;
        }
    }
    return true;
}

const SaveLayout &SaveLayout::documented() {
    static const SaveLayout layout(read_text(source_dir() / "tests" / "support" / "saved_game_layout.tsv"));
    return layout;
}

// A record row must come before the rows of its fields. Field rows have seven cells, or nine with
// the shift and width of a bit field; blank lines and those starting with # are skipped but still
// counted for the error messages.
SaveLayout::SaveLayout(std::string_view table) {
    std::istringstream lines{std::string(table)};
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (line.empty() || line[0] == '#') {
            continue;
        }
        const std::vector<std::string> cells = split(line, '\t');
        const std::string where = "saved_game_layout.tsv:" + std::to_string(number);
        if (cells[0] == "record" && cells.size() == 3) {
            sizes_[cells[1]] = static_cast<uint32_t>(std::stoul(cells[2]));
        } else if (cells[0] == "field" && (cells.size() == 7 || cells.size() == 9)) {
            SaveLayoutField f;
            f.record = cells[1];
            f.path = cells[2];
            f.offset = static_cast<uint32_t>(std::stoul(cells[3]));
            f.size = static_cast<uint32_t>(std::stoul(cells[4]));
            f.count = static_cast<uint32_t>(std::stoul(cells[5]));
            f.type = cells[6];
            if (cells.size() == 9) {
                f.shift = static_cast<uint32_t>(std::stoul(cells[7]));
                f.width = static_cast<uint32_t>(std::stoul(cells[8]));
            }
            // Refuses a bit type without shift and width, and a plain type or record that has
            // them.
            if (!sizes_.contains(f.record) || f.is_bits() != (cells.size() == 9)) {
                throw std::invalid_argument(where + ": bad field row");
            }
            fields_[f.record].push_back(f);
        } else {
            throw std::invalid_argument(where + ": not a record or field row");
        }
    }
}

uint32_t SaveLayout::record_size(std::string_view record) const {
    const auto it = sizes_.find(record);
    if (it == sizes_.end()) {
        throw std::invalid_argument("no record " + std::string(record));
    }
    return it->second;
}

const std::vector<SaveLayoutField> &SaveLayout::fields(std::string_view record) const {
    static const std::vector<SaveLayoutField> none;
    const auto it = fields_.find(record);
    // An unknown record gives an empty list instead of an exception, so a search in it simply
    // finds nothing.
    return it == fields_.end() ? none : it->second;
}

SavePlace SaveLayout::place(std::string_view path) const {
    const std::vector<std::string> tokens = split(path, '.');
    std::string record = "SavedGameLayout";
    uint32_t base = 0;
    size_t k = 0;
    while (true) {
        const Match match = longest_field(record, tokens, k);
        if (match.field == nullptr) {
            throw std::invalid_argument(std::string(path) + ": no such field in " + record);
        }
        const SaveLayoutField &f = *match.field;
        if (match.index >= static_cast<long>(f.count)) {
            throw std::out_of_range(std::string(path) + ": index past " + f.path);
        }
        // Suppose a field at 100 has elements of 40 bytes: index 1 gives 140, and a field at 8
        // inside that record then lies at 148. Without an index the first element is meant.
        const uint32_t at = base + f.offset + static_cast<uint32_t>(match.index < 0 ? 0 : match.index) * f.size;
        if (match.end == tokens.size()) {
            // The place points into this layout's own field list, so it must not outlive the
            // layout.
            return {&f, at};
        }
        if (!f.is_record()) {
            throw std::invalid_argument(std::string(path) + ": " + f.path + " has no fields");
        }
        record = f.type;
        base = at;
        k = match.end;
    }
}

// The longest run of tokens from `k` on that names a field of the record: field paths have dots of their own.
SaveLayout::Match SaveLayout::longest_field(std::string_view record, const std::vector<std::string> &tokens,
                                            size_t k) const {
    // Longer runs are tried first, so "derived.weapon.power" is found as one field before a
    // shorter "derived" could match.
    for (size_t m = tokens.size(); m > k; --m) {
        std::string name;
        long index = -1;
        for (size_t t = k; t < m; ++t) {
            const auto [part, i] = name_and_index(tokens[t]);
            name += (t > k ? "." : "") + part;
            // One index is kept for the whole run, the last one given, wherever in the field's
            // path it stands.
            index = i >= 0 ? i : index;
        }
        for (const SaveLayoutField &f : fields(record)) {
            if (f.path == name) {
                return {&f, m, index};
            }
        }
    }
    return {};
}

// The layout is held by reference and must outlive the image.
SaveImage::SaveImage(uint64_t seed, const SaveLayout &layout) : layout_(layout), bytes_(random_bytes(kBytes, seed)) {}

int64_t SaveImage::get(const SavePlace &place) const {
    const SaveLayoutField &f = *place.field;
    uint64_t word = 0;
    for (uint32_t b = 0; b < f.size; ++b) {
        // The lowest byte comes first, and at() throws when the element would pass the image's
        // end.
        word |= uint64_t{bytes_.at(place.offset + b)} << (8 * b);
    }
    const uint64_t value = (word >> f.shift) & value_mask(f.value_bits());
    return f.is_signed() ? sign_extend(value, f.value_bits()) : static_cast<int64_t>(value);
}

SaveImage &SaveImage::set(const SavePlace &place, int64_t value) {
    const SaveLayoutField &f = *place.field;
    if (f.is_record()) {
        throw std::invalid_argument(f.path + " is a record");
    }
    uint64_t word = 0;
    for (uint32_t b = 0; b < f.size; ++b) {
        word |= uint64_t{bytes_.at(place.offset + b)} << (8 * b);
    }
    // Only the field's own bits change, and its neighbours in the word keep theirs. With shift 3
    // and width 2 the mask is 0x18, so 5 becomes 0x28, is cut to 0x08 and reads back as 1: excess
    // high bits are dropped silently.
    const uint64_t mask = value_mask(f.value_bits()) << f.shift;
    word = (word & ~mask) | ((static_cast<uint64_t>(value) << f.shift) & mask);
    for (uint32_t b = 0; b < f.size; ++b) {
        bytes_.at(place.offset + b) = static_cast<uint8_t>(word >> (8 * b));
    }
    return *this;
}

SaveImage &SaveImage::text(std::string_view path, std::string_view value) {
    const SavePlace first = layout_.place(path);
    if (first.field->size != 1 || value.size() > first.field->count) {
        throw std::invalid_argument(std::string(path) + ": not a text field of that length");
    }
    for (uint32_t i = 0; i < first.field->count; ++i) {
        // A text as long as the field fills it, with no zero after it.
        bytes_.at(first.offset + i) = i < value.size() ? static_cast<uint8_t>(value[i]) : 0;
    }
    return *this;
}

}  // namespace kesh::test
