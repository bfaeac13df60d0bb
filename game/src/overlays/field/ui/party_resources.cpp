// The party's script pages and palettes. A script page resource begins with three s32 offsets: the action
// section (for the third member: a count, then that many action slots), the page's first byte and the byte
// after its last. Everything the resource names is taken only within the bytes the read gave.
#include "game/src/overlays/field/ui/party_resources.h"

#include "game/src/main/game_diagnostic.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/actors/pad_movement.h"
#include "game/src/overlays/field/actors/resource_queue.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/records/shared_lookups.h"
#include "game/src/overlays/field/ui/field_menus.h"
#include "game/src/overlays/field/ui/portrait_palettes.h"
#include "src/gpu/graphics_boundary.h"
#include "src/core/little_endian.h"

#include <algorithm>
#include <cstring>
#include <span>

namespace {

constexpr int32_t kThirdMember = 2;
constexpr size_t kHeaderBytes = 12;
constexpr size_t kCountBytes = 4;
constexpr int16_t kGolemPaletteX = 256;
constexpr int16_t kGolemPaletteY = 496;

void refuse(int32_t fault, int32_t value) {
    record_game_diagnostic(FIELD_DIAG_STATUS, FIELD_DIAG_PARTY_RESOURCES, fault, value);
}

// The offset at `at` as a place in the resource: 0 for a negative one, at most its size.
size_t place(std::span<const uint8_t> bytes, size_t at) {
    const int32_t offset = kesh::le::read_s32(bytes.data() + at);
    return std::min(static_cast<size_t>(std::max(offset, 0)), bytes.size());
}

void copy_actions(std::span<const uint8_t> bytes, size_t section, int32_t resource) {
    if (section + kCountBytes > bytes.size()) {
        refuse(FIELD_PARTY_PAGE_ACTIONS, resource);
        return;
    }
    const int32_t count = kesh::le::read_s32(bytes.data() + section);
    const size_t room = (bytes.size() - section - kCountBytes) / sizeof(FieldActionSlot);
    const size_t actions = std::min({static_cast<size_t>(std::max(count, 0)),
                                     static_cast<size_t>(kFieldPartyScriptPageActions), room});
    std::memcpy(g_field_resource_actions[kThirdMember].slots, bytes.data() + section + kCountBytes,
                actions * sizeof(FieldActionSlot));
}

}  // namespace

void field_store_party_script_page(int32_t party_slot, std::span<const uint8_t> bytes, int32_t resource) {
    if (party_slot < 0 || party_slot >= kFieldPartyScriptPages) {
        refuse(FIELD_PARTY_PAGE_SLOT, party_slot);
        return;
    }
    if (bytes.size() < kHeaderBytes) {
        refuse(FIELD_PARTY_PAGE_SHORT, resource);
        return;
    }
    if (party_slot == kThirdMember) {
        copy_actions(bytes, place(bytes, 0), resource);
    }
    const size_t start = place(bytes, 4);
    const size_t end = std::min(place(bytes, 8), start + kFieldPartyScriptPageBytes);
    if (end > start) {
        std::memcpy(g_field_party_script_pages[party_slot], bytes.data() + start, end - start);
    }
}

void field_load_party_script_page(int32_t party_slot, int32_t resource) {
    if (party_slot < 0 || party_slot >= kFieldPartyScriptPages) {
        refuse(FIELD_PARTY_PAGE_SLOT, party_slot);
        return;
    }
    const std::span<const uint8_t> bytes = field_read_package_now(resource);
    if (!bytes.empty()) {  // a failed read has said so
        field_store_party_script_page(party_slot, bytes, resource);
    }
}

void field_upload_golem_palettes() {
    if (g_field_game_state == nullptr) {
        return;  // no saved game bound yet: no golem to show
    }
    const SavedGameLayout &saved = *g_field_game_state;
    for (int32_t golem = 0; golem < static_cast<int32_t>(SavedGameLayout::kGolems); ++golem) {
        const GolemRecord &record = saved.golem_records[golem];
        if (record.name[0] == 0) {
            continue;
        }
        if (record.palette < 0 || record.palette >= kFieldGolemPalettes) {
            refuse(FIELD_PARTY_GOLEM_PALETTE, golem);
            continue;
        }
        const RECT row = {kGolemPaletteX, static_cast<int16_t>(kGolemPaletteY + golem), 16, 1};
        kesh_graphics_upload(&row, g_field_golem_palettes + kFieldPaletteBytes * static_cast<size_t>(record.palette));
    }
}

// A palette outside the tables is black.
void field_copy_golem_portrait_palette(uint8_t *destination, int32_t palette) {
    if (palette < 0 || palette >= kFieldGolemPalettes) {
        std::memset(destination, 0, kFieldPaletteBytes);
        return;
    }
    std::memcpy(destination, g_field_golem_portrait_palettes + kFieldPaletteBytes * static_cast<size_t>(palette),
                kFieldPaletteBytes);
}

void field_copy_portrait_palette(uint8_t *destination, int32_t index) {
    if (index < 0 || index >= kFieldPortraitPalettes) {
        std::memset(destination, 0, kFieldPaletteBytes);
        return;
    }
    std::memcpy(destination, g_field_portrait_palettes + kFieldPaletteBytes * static_cast<size_t>(index),
                kFieldPaletteBytes);
}
