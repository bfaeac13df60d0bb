// Random animation definitions and keys over a small synthetic scene: two objects of grid parts with
// collision nodes and a palette, one to three animations in each list of any kind but the movie tile, with
// spans, frames, tween or sound keys and palette rows taken from the input, run for 300 frames with control
// operations from the input between them. The map decoder and the scene build may refuse the map; a built
// scene's animations touch nothing outside the arena (AddressSanitizer).
#include <cstdlib>
#include <cstring>

#include "fuzz/field_scene/stops.h"
#include "game/src/overlays/field/scene/scene_control.h"
#include "game/src/overlays/field/scene/scene_graph.h"
#include "game/src/overlays/field/scene/scene_load.h"
#include "game/src/overlays/field/ui/text_windows.h"
#include "src/field/map_decoder.h"
#include "tests/support/field_map_file.h"

namespace {

using kesh::test::Bytes;
using kesh::test::MapDescription;

// Reads run out softly: past the end byte() returns 0 and leaves the cursor alone, so a short
// input still yields a whole map, with zeros for every value it doesn't reach.
struct Input {
    const uint8_t *data;
    size_t size;
    size_t at = 0;
    uint8_t byte() { return at < size ? data[at++] : 0; }
    uint16_t word() { return static_cast<uint16_t>(byte() | byte() << 8); }
};

Bytes s_file;
// field_stops takes a plain function pointer, so its steps can't capture locals; the byte count
// and the input cursor reach them through these statics.
size_t s_read = 0;
Input *s_input = nullptr;

// Draws the map from the input in a fixed sequence of reads, so adding or removing one shifts the
// meaning of every byte after it. What it leaves unread drives the control operations.
Bytes map_of(Input &in) {
    MapDescription map;
    MapDescription::Object object;
    for (int p = 0; p < 3; ++p) {
        MapDescription::Part part;
        part.def.cols = static_cast<uint8_t>(1 + in.byte() % 4);
        // One to four columns but zero to two rows, so a part may have no tiles at all.
        part.def.rows = static_cast<uint8_t>(in.byte() % 3);
        part.def.flags = static_cast<uint8_t>(1 | (in.byte() & 0x30));
        part.def.layout = static_cast<uint8_t>(in.byte() & 0x70);
        part.def.sweep_period = in.byte();
        for (int t = 0; t < part.def.cols * part.def.rows; ++t) {
            part.tiles.push_back({static_cast<uint8_t>(in.byte() | 0x80), 0, in.byte(), in.byte()});
        }
        object.parts.push_back(part);
    }
    map.objects = {object, object};
    map.points = {{static_cast<int16_t>(in.word()), 0}, {static_cast<int16_t>(in.word()), 0}};
    map.nodes = {{.obj_index = 0, .part_index = 0, .vertices = {0, 1, 0}, .height1 = 2, .runs = {{1, 0}}},
                 {.obj_index = 1, .part_index = 255, .vertices = {1, 0, 1}, .runs = {{1, 1}}}};
    // Ends with 64 to 319 words; an exhausted input gives exactly 64.
    for (uint16_t i = 0; i < 64 + in.byte(); ++i) map.image.push_back(in.word());
    map.pixel_count = static_cast<uint16_t>(in.byte() % 80);
    for (size_t list = 0; list < 4; ++list) {
        const int count = 1 + in.byte() % 3;
        for (int n = 0; n < count; ++n) {
            MapDescription::Anim anim;
            uint8_t kind = in.byte() & 7;
            if (list == 0 && kind == FIELD_TILE_ANIM_MOVIE) kind = FIELD_TILE_ANIM_SOUND;
            anim.def.span_count = in.byte() % 5;
            anim.def.start_frame = in.byte() % 8;
            anim.def.duration = in.byte() % 4;
            anim.def.kind_flags = static_cast<uint8_t>(kind | (in.byte() & 0xF8));
            anim.def.last_frame = in.byte() % 8;
            anim.def.frame_count = in.byte() % 4;
            anim.def.kind_data = {in.byte(), in.byte(), in.byte(), in.byte()};
            // Spans are added until the running total, which starts at span_count, passes
            // last_frame. With span_count 2 and last_frame 5, draws of 3 and 1 give totals 5 and
            // 6, hence two spans. A draw of 0 adds nothing, and an exhausted input draws only
            // zeros, so the seventeenth span forces the end.
            for (uint32_t covered = anim.def.span_count; covered <= anim.def.last_frame;) {
                const uint8_t c = in.byte() % 4;
                anim.def.spans.push_back({c, static_cast<uint8_t>(in.byte() % 8), static_cast<uint8_t>(in.byte() % 4), 0});
                covered += c;
                if (anim.def.spans.size() > 16) covered = 256;
            }
            const size_t object_index = in.byte() % 2;
            // These kinds refer to an object without a part; the others pick one of its three
            // parts.
            const bool whole_object = (list == 2 && kind == 1) || (list == 0 && kind == 6);
            anim.grid = {{object_index, whole_object ? std::optional<size_t>{} : std::optional<size_t>{in.byte() % 3}}};
            // List 1 has no grid reference: its grid field is a raw value, 0 to 3 in the low half
            // and any word in the high half. Only kinds 0 and 1 get a data record, for part 0 and
            // for the whole object.
            if (list == 1) {
                anim.grid.reset();
                anim.def.grid = in.byte() % 4 | uint32_t{in.word()} << 16;
                if (kind <= 1) anim.data_record = {{object_index, kind == 1 ? std::optional<size_t>{} : std::optional<size_t>{0}}};
            }
            const bool frames = list == 3 || (list == 0 && kind <= 1);
            const size_t tiles = size_t{anim.def.frame_count} * anim.def.kind_data[2] * anim.def.kind_data[3];
            // Three frames of 4 by 5 make 60 tiles. Above 256 none are written, though the
            // definition keeps its counts.
            if (frames && tiles <= 256) {
                for (size_t t = 0; t < tiles; ++t) anim.frames.push_back({in.byte(), 0, in.byte(), in.byte()});
            } else if (list == 0 && kind >= 5) {
                for (int k = 0; k < in.byte() % 12; ++k) anim.keys.push_back({in.word(), in.word(), in.word(), in.word()});
            }
            map.anims[list].push_back(anim);
        }
    }
    map.seqs = {{.fields = {0, 0, 1, 255, 1, 2, 0, 0, 3, 0}, .start_mask = 1}, {.fields = {1, 0, 0, 255, 255, 0, 0, 255, 0, 0}}};
    return map.file();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Input in{data, size};
    s_file = map_of(in);
    // Points at a local, so it is valid only during this call, which is as long as the steps need
    // it.
    s_input = &in;
    uint8_t *buffer = field_map_buffer();
    s_read = s_file.size() < kFieldMapBufferBytes ? s_file.size() : kFieldMapBufferBytes;
    std::memcpy(buffer, s_file.data(), s_read);
    // Decoding must come before the scene build, and a stop in either ends this input.
    if (fuzz::field_stops([] { kesh_native_field_decode_map(field_map_buffer(), s_read); })) return 0;
    if (fuzz::field_stops([] { field_select_object(0, nullptr); })) return 0;
    // The result is ignored: a stop here merely cuts the remaining frames short.
    fuzz::field_stops([] {
        for (int frame = 0; frame < 300; ++frame) {
            const uint8_t op = s_input->byte();
            // Bit 7 asks for a control call: 0xB6 passes 2, 1, the next byte as signed, and 3.
            // Once the input is used up op is 0, and the remaining frames only update.
            if (op & 0x80) {
                field_control_animation(op & 3, (op >> 2) & 3, static_cast<int8_t>(s_input->byte()), (op >> 4) & 7);
            }
            field_update_scene_animations();
            // Empties the upload list so that no frame's entries carry over into the next.
            field_vram_upload_list() = nullptr;
        }
    });
    return 0;
}
