// The bounded lookup of the overlays' text tables.
#include "game/src/overlays/common/text_tables.h"

#include "game/src/overlays/common/encoded_text.h"
#include "src/core/little_endian.h"

namespace {

constexpr uint8_t kNoText[] = {0};

}  // namespace

const uint8_t *overlay_text(std::span<const uint8_t> table, int32_t entry) {
    if (entry < 0) {
        return kNoText;
    }
    const std::optional<uint16_t> offset = kesh::le::read_u16(table, 2 * static_cast<size_t>(entry));
    if (!offset || *offset >= table.size() || !encoded_text_span(table.data() + *offset, table.size() - *offset)) {
        return kNoText;
    }
    return table.data() + *offset;
}
