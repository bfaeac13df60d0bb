/*
 * Packs named parts into a control word and writes records and regions field by field, so the
 * bytes do not depend on struct padding. A record from layout_record can still be changed before
 * layout_section writes it.
 */
#include "tests/support/scene_layout.h"

namespace kesh::test {

uint32_t layout_control(const LayoutControl &p) {
    // Masked parts wrap instead of spilling into their neighbours. Kind 2, selector 5, group 1,
    // active and the rest zero give 0x80000521.
    return (p.trigger_group & 0xFu) | (p.kind & 0xFu) << 4 | uint32_t{p.selector} << 8 | uint32_t{p.local_words} << 16 |
           (p.golem_color & 3u) << 28 | (p.active ? 0x80000000u : 0);
}

SceneLayoutRecord layout_record(const LayoutControl &parts) {
    SceneLayoutRecord r;
    r.control = layout_control(parts);
    r.maximum = 255;
    r.enabled_events = 0xFFFF;
    r.scripts.fill(0xFFFF);
    return r;
}

Bytes layout_section(const std::vector<SceneLayoutRecord> &records) {
    ByteWriter w;
    w.u32le(static_cast<uint32_t>(records.size()));
    for (const SceneLayoutRecord &r : records) {
        w.u32le(r.control).u16le(r.variable_ref).u8(r.minimum).u8(r.maximum).u32le(r.position);
        w.u16le(r.source).u16le(r.enabled_events);
        for (uint16_t script : r.scripts) w.u16le(script);
    }
    return w.take();
}

Bytes trigger_table(uint16_t resource_id, const std::vector<SceneTriggerRegion> &regions) {
    ByteWriter w;
    w.u16le(resource_id).u16le(static_cast<uint16_t>(regions.size()));
    for (const SceneTriggerRegion &r : regions) {
        // The five fields take ten bytes; the zero word fills the region up to 12.
        w.u16le(r.min_x).u16le(r.min_z).u16le(r.max_x).u16le(r.max_z).u16le(r.command).u16le(0);
    }
    return w.take();
}

}  // namespace kesh::test
