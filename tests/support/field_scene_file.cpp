/*
 * Builds scene files and the smaller binary resources that go with them, in memory and from plain
 * values. A `SceneFile` is first turned into ten separate blocks; the offset query and the writer
 * both rebuild those blocks from the current fields and round each up to four bytes, so their
 * rounding must stay the same. The free functions stand alone and mostly work in two passes:
 * running sizes give the offsets, then the data follows in the same order.
 */
#include "tests/support/field_scene_file.h"

namespace kesh::test {

namespace {

constexpr size_t kSections = 10;

// The blocks come back unpadded and in file order; padding is left to the callers.
std::array<Bytes, kSections> sections_of(const SceneFile &f) {
    std::array<Bytes, kSections> s;
    s[0] = layout_section(f.layout);
    s[1] = f.event_scripts;
    s[2] = f.strings;
    s[3] = f.actor_scripts;
    s[4] = f.records;
    // Actors: the header, the description offsets, then the descriptions.
    ByteWriter actors;
    actors.u16le(f.music_volume).u16le(f.party_palette).u16le(f.map_word).u16le(static_cast<uint16_t>(f.actors.size()));
    // Offsets count from the section's start, past the 8-byte header and the offset table. A
    // description takes 16 bytes plus 8 per action, so two actors, the first with one action,
    // start at 16 and 40.
    uint32_t at = 8 + 4 * static_cast<uint32_t>(f.actors.size());
    std::vector<Bytes> descriptions;
    for (const SceneActorDescription &d : f.actors) {
        ByteWriter w;
        w.u8(0).u8(d.flags);
        for (uint8_t i : d.images) w.u8(i);
        w.u16le(d.palette).u16le(d.bound_animation_flags).u32le(static_cast<uint32_t>(d.actions.size()));
        for (const SceneActionSlot &a : d.actions) w.u16le(a.command).u16le(a.flags).u16le(a.animation).u16le(a.parameter);
        actors.u32le(at);
        at += static_cast<uint32_t>(w.size());
        descriptions.push_back(w.take());
    }
    for (const Bytes &d : descriptions) actors.bytes(d);
    s[5] = actors.take();
    // Geometry: N + 1 offsets, then the pieces.
    ByteWriter geometry;
    // The extra last offset marks the end, so a piece's size is the difference of two neighbours.
    // Two actors with 8 and 12 bytes give 12, 20 and 32; an actor without geometry gives two equal
    // offsets.
    uint32_t g = 4 * (static_cast<uint32_t>(f.actors.size()) + 1);
    for (const SceneActorDescription &d : f.actors) {
        geometry.u32le(g);
        g += static_cast<uint32_t>(d.geometry.size());
    }
    geometry.u32le(g);
    for (const SceneActorDescription &d : f.actors) geometry.bytes(d.geometry);
    s[6] = geometry.take();
    ByteWriter images;
    uint32_t i = 4 * static_cast<uint32_t>(f.images.size());
    for (const Bytes &image : f.images) {
        images.u32le(i);
        // Must round as `align(4)` does below: a 5-byte image moves the next one on by 8.
        i += static_cast<uint32_t>((image.size() + 3) & ~size_t{3});
    }
    for (const Bytes &image : f.images) images.bytes(image).align(4);
    s[7] = images.take();
    ByteWriter portraits;
    // No offsets are written, so a portrait of another length shifts the ones after it.
    portraits.u32le(static_cast<uint32_t>(f.portraits.size()));
    for (const Bytes &p : f.portraits) portraits.bytes(p);
    s[8] = portraits.take();
    ByteWriter bounds;
    bounds.u32le(static_cast<uint32_t>(f.group_bounds.size()));
    for (uint32_t b : f.group_bounds) bounds.u32le(b);
    s[9] = bounds.take();
    return s;
}

}  // namespace

// `section` may be at most `kSections`, which gives the whole file's length. With a 10-byte
// layout, section 1 starts at 40 + 12 = 52. Ask again after changing a field, since earlier
// sections move the later ones.
uint32_t SceneFile::offset(size_t section) const {
    const std::array<Bytes, kSections> s = sections_of(*this);
    uint32_t at = 4 * kSections;
    for (size_t i = 0; i < section; ++i) at += static_cast<uint32_t>((s[i].size() + 3) & ~size_t{3});
    return at;
}

Bytes SceneFile::bytes() const {
    const std::array<Bytes, kSections> s = sections_of(*this);
    ByteWriter w;
    for (size_t i = 0; i < kSections; ++i) w.u32le(offset(i));
    for (const Bytes &section : s) w.bytes(section).align(4);
    return w.take();
}

Bytes event_scripts_block(const std::vector<Bytes> &scripts) {
    ByteWriter w;
    // Scripts are packed without padding: sizes 3 and 5 give offsets 4 and 7.
    size_t at = 2 * scripts.size();
    for (const Bytes &s : scripts) {
        w.u16le(static_cast<uint16_t>(at));
        at += s.size();
    }
    for (const Bytes &s : scripts) {
        w.bytes(s);
    }
    return w.take();
}

Bytes scene_resource(uint16_t id, const Bytes &body) {
    ByteWriter w;
    w.u16le(id);
    w.u16le(0);
    w.bytes(body);
    return w.take();
}

Bytes scene_resource_table(const std::vector<Bytes> &resources) {
    ByteWriter w;
    size_t at = 4 * resources.size();
    for (const Bytes &r : resources) {
        w.u32le(static_cast<uint32_t>(at));
        at += r.size();
    }
    for (const Bytes &r : resources) {
        w.bytes(r);
    }
    return w.take();
}

Bytes item_record(std::string_view name, const Bytes &rest) {
    ByteWriter w;
    w.fixed_text(name, 20);
    w.bytes(rest);
    Bytes record = w.take();
    // Cuts as well as pads: `rest` beyond 44 bytes is dropped.
    record.resize(64, 0);
    return record;
}

Bytes battle_resource(const std::vector<BattleTemplate> &templates, const std::vector<uint32_t> &monsters,
                      const std::vector<BattleReward> &rewards, uint16_t marker) {
    constexpr uint32_t kTable = 12;
    std::vector<uint32_t> starts;  // relative to the table
    uint32_t at = 4 + 4 * static_cast<uint32_t>(monsters.size());
    for (const BattleTemplate &t : templates) {
        starts.push_back(at);
        // 84 is the sum of the fixed fields written below (21 + 3 + 1 + 39 + 16 + 4), so change
        // both together. With two monsters and templates of 1 and 0 actions, the starts are 12 and
        // 104 and the reward list lies at 12 + 188 = 200.
        at += 84 + 8 * t.actions;
    }
    ByteWriter w;
    w.u16le(1).u16le(0).u32le(kTable).u32le(kTable + at);
    w.u32le(static_cast<uint32_t>(monsters.size()));
    // Monsters may share a template; an index past the last template throws.
    for (uint32_t m : monsters) w.u32le(starts.at(m));
    for (const BattleTemplate &t : templates) {
        ByteWriter one;
        one.fixed_text(t.name, 21).fill(3).u8(t.id).fill(39);
        for (const auto &drop : t.drops) one.u8(drop[0]).u8(drop[1]);
        one.u32le(t.actions).fill(8 * size_t{t.actions});
        w.bytes(one.take());
    }
    w.u16le(marker).u16le(static_cast<uint16_t>(rewards.size()));
    for (const BattleReward &r : rewards) {
        Bytes item = r.item;
        item.resize(64, 0);
        w.u32le(r.key).bytes(item);
    }
    return w.take();
}

Bytes shop_lists_resource(const std::vector<std::vector<uint32_t>> &lists) {
    ByteWriter w;
    w.u16le(10).u16le(0);
    // Unlike the battle table's, these offsets count from the resource's first byte: lists of 3
    // and 1 entries start at 12 and 28.
    uint32_t at = 4 + 4 * static_cast<uint32_t>(lists.size());
    for (const auto &list : lists) {
        w.u32le(at);
        at += 4 + 4 * static_cast<uint32_t>(list.size());
    }
    for (const auto &list : lists) {
        w.u32le(static_cast<uint32_t>(list.size()));
        for (uint32_t word : list) w.u32le(word);
    }
    return w.take();
}

uint32_t shop_entry(uint8_t item, bool generated, uint32_t price) {
    // The shift binds before the or: item 5, generated, price 100 gives 5 + 256 + 51,200 = 51,461.
    // The price has 23 bits.
    return item | (generated ? 0x100u : 0u) | price << 9;
}

Bytes item_templates_resource(const std::vector<Bytes> &records) {
    ByteWriter w;
    w.u16le(5).u16le(static_cast<uint16_t>(records.size()));
    for (const Bytes &r : records) w.bytes(r);
    return w.take();
}

Bytes patch_u32(Bytes file, size_t offset, uint32_t value) {
    // Works on a copy, so the caller's file stays as it was; a word reaching past the end throws.
    for (int b = 0; b < 4; ++b) file.at(offset + b) = static_cast<uint8_t>(value >> (8 * b));
    return file;
}

}  // namespace kesh::test
