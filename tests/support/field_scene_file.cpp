#include "tests/support/field_scene_file.h"

namespace kesh::test {

namespace {

constexpr size_t kSections = 10;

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
        i += static_cast<uint32_t>((image.size() + 3) & ~size_t{3});
    }
    for (const Bytes &image : f.images) images.bytes(image).align(4);
    s[7] = images.take();
    ByteWriter portraits;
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

Bytes patch_u32(Bytes file, size_t offset, uint32_t value) {
    for (int b = 0; b < 4; ++b) file.at(offset + b) = static_cast<uint8_t>(value >> (8 * b));
    return file;
}

}  // namespace kesh::test
