/*
 * Writes synthetic map files for tests at two levels. MapFileWriter appends records in the
 * console's layout and returns the console address of each, which later records store as their
 * links; file() then sets the header before the records and the texture behind them.
 * MapDescription::write drives such a writer from plain vectors, working from the leaves up
 * because an address is known only once its record is written. It leaves the addresses of the top
 * lists in the writer's header fields, where file() picks them up.
 */
#include "tests/support/field_map_file.h"

namespace kesh::test {

namespace {
constexpr uint32_t kHeaderBytes = 0x24;
}  // namespace

MapFileWriter::MapFileWriter() = default;

uint32_t MapFileWriter::next_address() const { return kMapFileRecords + static_cast<uint32_t>(records_.size()); }

// The address is taken after the alignment, or it would point at the padding: with 5 bytes
// written, the next record starts at 8.
uint32_t MapFileWriter::bytes(const Bytes &data) {
    records_.align(4);
    const uint32_t address = next_address();
    records_.bytes(data);
    return address;
}

// A zero word ends the list, so a 0 among the entries would look like its end. An empty list still
// takes one word and has an address of its own.
uint32_t MapFileWriter::list(const std::vector<uint32_t> &entries) {
    ByteWriter w;
    for (uint32_t entry : entries) w.u32le(entry);
    w.u32le(0);
    return bytes(w.data());
}

uint32_t MapFileWriter::map_object(const MapObjectRecord &r) {
    ByteWriter w;
    w.u32le(r.object_defs).u32le(r.image).u32le(r.node_defs).u32le(r.marker_defs).u32le(r.header_records);
    for (uint32_t a : r.anim_lists) w.u32le(a);
    w.u16le(0).u16le(r.built).u16le(r.image_size).u16le(r.pixel_count);
    for (uint8_t b : r.background) w.u8(b);
    w.u16le(r.width).u16le(r.depth);
    return bytes(w.data());
}

// The constant zero word keeps a place in the layout that the record type does not supply; without
// it the members behind would shift by 4 bytes. The other writers' constant zeros do the same.
uint32_t MapFileWriter::obj_def(const MapObjDefRecord &r) {
    ByteWriter w;
    w.u32le(r.part_defs).u32le(r.shared_source).u32le(0).u32le(r.flags);
    for (uint16_t s : r.scale) w.u16le(s);
    for (int16_t p : r.position) w.u16le(static_cast<uint16_t>(p));
    for (uint8_t m : r.motion) w.u8(m);
    return bytes(w.data());
}

uint32_t MapFileWriter::part_def(const MapPartDefRecord &r) {
    ByteWriter w;
    w.u32le(r.tiles).u32le(0).u8(r.flags).u8(r.layout).u8(r.cols).u8(r.rows);
    for (int16_t p : r.position) w.u16le(static_cast<uint16_t>(p));
    w.u16le(r.sweep_period).u32le(0);
    for (int16_t c : r.corners) w.u16le(static_cast<uint16_t>(c));
    return bytes(w.data());
}

uint32_t MapFileWriter::tiles(const std::vector<MapTile> &tiles) {
    ByteWriter w;
    for (const MapTile &t : tiles) w.u8(t.clut_slot).u8(t.texture_attrs).u8(t.packed_uv).u8(t.color_index);
    return bytes(w.data());
}

// A zero word, the size of one run, follows the runs, so even a node without runs carries it.
uint32_t MapFileWriter::node_def(const MapNodeDefRecord &r) {
    ByteWriter w;
    w.u32le(r.next).u32le(static_cast<uint32_t>(r.flags)).u8(r.obj_index).u8(r.part_index);
    for (uint16_t v : r.vertices) w.u16le(v);
    w.u16le(static_cast<uint16_t>(r.height0)).u16le(static_cast<uint16_t>(r.height1));
    w.u16le(static_cast<uint16_t>(r.id_min)).u16le(0);
    for (const MapNodeRun &run : r.runs) w.u16le(run.count).u16le(run.first);
    w.u32le(0);
    return bytes(w.data());
}

uint32_t MapFileWriter::marker_def(const MapMarkerDefRecord &r) {
    ByteWriter w;
    w.u32le(r.next).u16le(r.x0).u16le(r.y0).u16le(r.x1).u16le(r.y1).u16le(r.offset_x).u16le(r.offset_y);
    w.u16le(static_cast<uint16_t>(r.depth_bias)).u16le(static_cast<uint16_t>(r.band_height)).u16le(r.label).u16le(0);
    return bytes(w.data());
}

uint32_t MapFileWriter::header_record(const MapHeaderRecord &r) {
    ByteWriter w;
    w.u32le(r.next);
    for (int16_t b : r.body) w.u16le(static_cast<uint16_t>(b));
    return bytes(w.data());
}

// span_count goes out as given and is not taken from spans, so the caller has to keep the two in
// step.
uint32_t MapFileWriter::anim_def(const MapAnimDefRecord &r) {
    ByteWriter w;
    w.u8(r.span_count).u8(r.start_frame).u16le(r.duration);
    w.u8(r.kind_flags).u8(r.last_frame).u8(r.frame_count).u8(r.handler_group);
    w.u32le(r.next);
    for (uint8_t b : r.kind_data) w.u8(b);
    w.u32le(r.grid).u32le(r.data);
    for (const auto &span : r.spans) w.u8(span[0]).u8(span[1]).u8(span[2]).u8(span[3]);
    return bytes(w.data());
}

// Overwrites a word already written, for a link whose target came later. The address is one a
// writer method returned, plus the member's offset in that record.
void MapFileWriter::patch_u32(uint32_t address, uint32_t value) { records_.put_u32le(address - kMapFileRecords, value); }

// Pads a copy of the records, so the writer itself is unchanged and can take more records or make
// the file again.
Bytes MapFileWriter::file() const {
    ByteWriter records = records_;
    // The texture starts at a multiple of 8 bytes of the console's addresses: the scene graph is carved there.
    while ((kMapFileRecords + records.size()) % 8 != 0) records.u8(0);
    uint32_t texture_at = kMapFileRecords + static_cast<uint32_t>(records.size());
    // If the records end 0x40 past kMapFileRecords and texture_address is 0x60 past it, 0x20 bytes
    // of filler go between. An address at or before the end adds none: the header states it, but
    // the texture still directly follows the records.
    if (texture_address && *texture_address > texture_at) {
        records.fill(*texture_address - texture_at);
        texture_at = *texture_address;
    }
    // The header comes to 36 bytes: 8 of filler, two half-words and six words. A set texture_bytes
    // changes only the size stated here, not the bytes appended.
    ByteWriter w;
    w.fill(8).u16le(format_version).u16le(0);
    w.u32le(texture_bytes.value_or(static_cast<uint32_t>(texture.size())));
    w.u32le(static_cast<uint32_t>(seq_count)).u32le(texture_address.value_or(texture_at));
    w.u32le(seq_defs).u32le(points).u32le(objects);
    w.bytes(records.data()).bytes(texture);
    return w.take();
}

// Returns the addresses of the records written, so that a test can find one again or patch it
// through the same writer before calling file().
MapDescription::Places MapDescription::write(MapFileWriter &w) const {
    Places places;
    // Tile arrays and part definitions first, so that a part may reuse an earlier part's array.
    std::vector<std::vector<uint32_t>> tile_arrays(objects.size());
    for (size_t o = 0; o < objects.size(); ++o) {
        for (const Part &part : objects[o].parts) {
            uint32_t tiles = 0;
            // tiles_of names an object and a part this loop has already passed, and both then
            // share one array; at() throws for a part not reached yet. A part with neither
            // tiles_of nor tiles gets address 0.
            if (part.tiles_of) {
                tiles = tile_arrays.at(part.tiles_of->first).at(part.tiles_of->second);
            } else if (!part.tiles.empty()) {
                tiles = w.tiles(part.tiles);
            }
            tile_arrays[o].push_back(tiles);
        }
    }
    places.part_defs.resize(objects.size());
    for (size_t o = 0; o < objects.size(); ++o) {
        for (size_t p = 0; p < objects[o].parts.size(); ++p) {
            MapPartDefRecord def = objects[o].parts[p].def;
            def.tiles = tile_arrays[o][p];
            places.part_defs[o].push_back(w.part_def(def));
        }
        MapObjDefRecord def = objects[o].def;
        // An object without parts gets a null link, not the address of an empty list.
        def.part_defs = objects[o].parts.empty() ? 0 : w.list(places.part_defs[o]);
        places.obj_defs.push_back(w.obj_def(def));
    }
    // Turns an object index and an optional part index into an address: {2, 1} gives part
    // definition 1 of object 2, and {2, none} object definition 2. It reads places, so it can be
    // used only after the loop above has filled it.
    auto grid_address = [&](const std::optional<std::pair<size_t, std::optional<size_t>>> &grid) -> uint32_t {
        if (!grid) return 0;
        return grid->second ? places.part_defs.at(grid->first).at(*grid->second) : places.obj_defs.at(grid->first);
    };
    // Chains are written last first, so that each record knows its next one.
    uint32_t next = 0;
    // For nodes A, B, C this writes C with next 0, then B, then A, and next ends as A's address,
    // the head of the chain. Inserting at the front puts the addresses back in the description's
    // order. With no nodes the head stays 0.
    for (size_t i = nodes.size(); i-- > 0;) {
        MapNodeDefRecord def = nodes[i];
        def.next = next;
        next = w.node_def(def);
        places.nodes.insert(places.nodes.begin(), next);
    }
    const uint32_t node_chain = next;
    next = 0;
    for (size_t i = markers.size(); i-- > 0;) {
        MapMarkerDefRecord def = markers[i];
        def.next = next;
        next = w.marker_def(def);
        places.markers.insert(places.markers.begin(), next);
    }
    const uint32_t marker_chain = next;
    next = 0;
    // Linked like the nodes and markers, but the addresses are not kept in places.
    for (size_t i = spawns.size(); i-- > 0;) {
        MapHeaderRecord def = spawns[i];
        def.next = next;
        next = w.header_record(def);
    }
    const uint32_t spawn_chain = next;
    std::array<uint32_t, 4> anim_chains{};
    for (size_t list = 0; list < 4; ++list) {
        next = 0;
        for (size_t i = anims[list].size(); i-- > 0;) {
            const Anim &anim = anims[list][i];
            MapAnimDefRecord def = anim.def;
            def.next = next;
            // Without these options the definition's own grid and data stand. For data the last
            // one present wins: keys over frames, frames over data_record. Frames and keys are
            // written before the definition, which needs their address.
            if (anim.grid) def.grid = grid_address(anim.grid);
            if (anim.data_record) def.data = grid_address(anim.data_record);
            if (!anim.frames.empty()) def.data = w.tiles(anim.frames);
            if (!anim.keys.empty()) {
                ByteWriter kw;
                for (const auto &key : anim.keys) kw.u16le(key[0]).u16le(key[1]).u16le(key[2]).u16le(key[3]);
                def.data = w.bytes(kw.data());
            }
            next = w.anim_def(def);
            places.anims[list].insert(places.anims[list].begin(), next);
        }
        anim_chains[list] = next;
    }
    const uint32_t object_list = objects.empty() ? 0 : w.list(places.obj_defs);
    uint32_t image_address = 0;
    if (!image.empty()) {
        ByteWriter iw;
        for (uint16_t c : image) iw.u16le(c);
        image_address = w.bytes(iw.data());
    }
    // The rooms are identical records that share the same lists and chains, so a change to a
    // shared record shows in each of them.
    for (size_t r = 0; r < rooms; ++r) {
        MapObjectRecord room;
        room.object_defs = object_list;
        room.image = image_address;
        room.node_defs = node_chain;
        room.marker_defs = marker_chain;
        room.header_records = spawn_chain;
        room.anim_lists = anim_chains;
        // Counted in 16-bit values, not bytes: an image of 16 values gives 16, though it takes 32
        // bytes.
        room.image_size = static_cast<uint16_t>(image.size());
        room.pixel_count = pixel_count;
        room.background = background;
        room.width = width;
        room.depth = depth;
        places.map_objects.push_back(w.map_object(room));
    }
    // The list of rooms is written even with no rooms, while points and seq_defs below are set
    // only when there is something to write and otherwise keep the writer's values.
    w.objects = w.list(places.map_objects);
    if (!points.empty()) {
        ByteWriter pw;
        for (const auto &p : points) pw.u16le(static_cast<uint16_t>(p[0])).u16le(static_cast<uint16_t>(p[1]));
        w.points = w.bytes(pw.data());
    }
    if (!seqs.empty()) {
        ByteWriter sw;
        for (const Seq &s : seqs) {
            for (uint8_t b : s.fields) sw.u8(b);
            sw.u16le(s.start_mask);
        }
        w.seq_defs = w.bytes(sw.data());
        w.seq_count = static_cast<int32_t>(seqs.size());
    }
    // The writer's texture_bytes and texture_address are left alone, so a caller can set them
    // before or after this call, as long as it is before file().
    w.format_version = format_version;
    w.texture = texture;
    return places;
}

Bytes MapDescription::file() const {
    MapFileWriter writer;
    write(writer);
    return writer.file();
}

// The single object has no parts, so its part list is null, and the map has no nodes, markers or
// animations; one spawn record is the only chain.
Bytes open_room_map() {
    MapDescription map;
    map.objects.push_back({});
    map.width = 0;
    map.depth = 0;
    map.spawns.push_back({.body = {10, 0, 12, 0}});
    return map.file();
}

}  // namespace kesh::test
