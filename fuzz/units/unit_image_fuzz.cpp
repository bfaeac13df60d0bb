// Any image bytes for the synthetic unit (every accessor kind) or for one of the real units (the field, the
// world map, and the sub-screens at 0x80140000: the card screens, the ring menu, the shop, the encyclopedia,
// the workshops and the game-over screen), decoded leniently: a strict load stops the game at the first word that names nothing,
// which is its documented answer, so leniency is what lets the decoders see every kind of bad word. Then the
// rest of the input reads and writes console memory. No memory fault may happen, and a write must not
// disturb the console words in front of it.
//
// Input: a unit selector byte, then for the synthetic unit its image bytes; for the large units a count n
// and n records {u16 index, u32 word} that put the word into the index-th console word of the converted rows
// (the copied rows stay zero: their bytes are copied whatever they are). The remaining bytes are 4-byte
// access steps.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "generated/units/addhero_globals.h"
#include "generated/units/carda_globals.h"
#include "generated/units/cload_globals.h"
#include "generated/units/field_globals.h"
#include "generated/units/golem_globals.h"
#include "generated/units/gosub_globals.h"
#include "generated/units/gover_globals.h"
#include "generated/units/menu_globals.h"
#include "generated/units/niki_globals.h"
#include "generated/units/shop_globals.h"
#include "generated/units/synth_globals.h"
#include "generated/units/wmap_globals.h"
#include "generated/units/zukan_globals.h"
#include "src/core/unit.h"

namespace {

constexpr uint32_t kSynthVram = 0x80100000;
constexpr uint32_t kSynthImageSize = 0x400;
constexpr uint32_t kSynthSpan = 0x480;  // the image and the run-time rows past it
constexpr size_t kPlantBytes = 6;

void require(bool ok) {
    if (!ok) std::abort();
}

// A large unit's zero image and the console addresses of the words its converted rows translate.
struct LargeUnit {
    explicit LargeUnit(const KeshUnit &u) : unit(u), image(u.image_size) {
        for (size_t i = 0; i < u.global_count; ++i) {
            const KeshUnitGlobal &g = u.globals[i];
            for (uint32_t at = 0; !g.plain && at + 4 <= g.size; at += 4) {
                words.push_back(g.address + at);
            }
        }
    }
    const KeshUnit &unit;
    std::vector<uint8_t> image;
    std::vector<uint32_t> words;
};

void load_leniently(const KeshUnit &unit, uint8_t *image) {
    struct Load {
        const KeshUnit *unit;
        uint8_t *image;
    } load{&unit, image};
    kesh_unit_decode_lenient(
        [](const void *source, void *) {
            const auto *l = static_cast<const Load *>(source);
            kesh_unit_load(l->unit, l->image, l->image);
        },
        &load, nullptr);
}

// Each 4-byte step: where (picked by the step's first two bytes), a length, and read or write.
void access(const uint8_t *data, size_t from, size_t size, uint32_t (*address_of)(const uint8_t *step, const void *),
            const void *where) {
    for (size_t at = from; at + 4 <= size; at += 4) {
        const uint32_t address = address_of(data + at, where);
        const uint32_t length = data[at + 2] % 33;
        uint8_t before[64], after[64], bytes[32];
        const uint32_t window = length + 32;
        kesh_unit_read_ps1(address - 16, before, window);
        if (data[at + 3] & 1) {
            std::memset(bytes, data[at + 3], length);
            kesh_unit_write_ps1(address, bytes, length);
            kesh_unit_read_ps1(address - 16, after, window);
            // Console words in front of the one the write starts in read back as they were (a word that
            // is patched in part is translated whole, so its other bytes may change with it).
            require(std::memcmp(before, after, 16 - (address & 3)) == 0);
        } else {
            kesh_unit_read_ps1(address, bytes, length);
        }
    }
}

uint16_t u16(const uint8_t *p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

void run_synth(const uint8_t *data, size_t size) {
    static std::vector<uint8_t> image(kSynthImageSize);
    std::fill(image.begin(), image.end(), 0);
    const size_t taken = std::min<size_t>(size, kSynthImageSize);
    std::memcpy(image.data(), data, taken);
    load_leniently(kesh_unit_synth, image.data());
    access(data, taken, size,
           [](const uint8_t *step, const void *) { return kSynthVram + u16(step) % kSynthSpan; }, nullptr);
}

void run_large(LargeUnit &large, const uint8_t *data, size_t size) {
    const size_t plants = size > 0 && !large.words.empty() ? std::min<size_t>(data[0], (size - 1) / kPlantBytes) : 0;
    std::vector<uint32_t> planted;
    for (size_t k = 0; k < plants; ++k) {
        const uint8_t *p = data + 1 + k * kPlantBytes;
        const uint32_t address = large.words[u16(p) % large.words.size()];
        std::memcpy(large.image.data() + (address - large.unit.vram), p + 2, 4);
        planted.push_back(address);
    }
    load_leniently(large.unit, large.image.data());
    if (large.words.empty()) {
        return;  // a unit without globals (the game-over screen): nothing to plant or to access
    }
    access(data, 1 + plants * kPlantBytes, size,
           [](const uint8_t *step, const void *where) {
               const auto *l = static_cast<const LargeUnit *>(where);
               return l->words[u16(step) % l->words.size()] + (step[3] >> 1 & 3);
           },
           &large);
    for (uint32_t address : planted) {
        std::memset(large.image.data() + (address - large.unit.vram), 0, 4);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static LargeUnit units[] = {
        LargeUnit(kesh_unit_field), LargeUnit(kesh_unit_wmap),  LargeUnit(kesh_unit_addhero), LargeUnit(kesh_unit_carda),
        LargeUnit(kesh_unit_cload), LargeUnit(kesh_unit_niki),  LargeUnit(kesh_unit_menu),    LargeUnit(kesh_unit_shop),
        LargeUnit(kesh_unit_zukan), LargeUnit(kesh_unit_golem), LargeUnit(kesh_unit_gover),   LargeUnit(kesh_unit_gosub),
    };
    constexpr size_t kUnits = sizeof units / sizeof units[0];
    if (size == 0) {
        return 0;
    }
    const size_t pick = data[0] % (kUnits + 1);
    if (pick == 0) {
        run_synth(data + 1, size - 1);
    } else {
        run_large(units[pick - 1], data + 1, size - 1);
    }
    return 0;
}
