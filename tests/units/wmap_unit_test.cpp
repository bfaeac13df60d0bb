// The world-map unit as its description makes it: the census of the rows it places, the step tables, the
// templates and records it converts, the rows that reach over others or that the field shares, run-time
// state, the function map's shared address, and what loading it replaces.
#include "game/src/overlays/wmap/map/wmap_map_display.h"
#include "game/src/overlays/wmap/render/wmap_sprite_render.h"
#include "game/src/overlays/wmap/travel/wmap_sequence_runtime.h"
#include "generated/units/field_globals.h"
#include "generated/units/gname_globals.h"
#include "generated/units/slus_globals.h"
#include "generated/units/title_globals.h"
#include "generated/units/wmap_globals.h"
#include "psrt/geometry_types.h"
#include "psrt/gpu_types.h"
#include "src/core/unit.h"
#include "tests/support/overlay_image.h"
#include "tests/units/unit_fixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

// Loads a patterned image of the world-map unit into the native globals and checks what the
// different kinds of row make of it. The fixture's tests share one path: SetUp empties the unit
// slots and builds image_, a test patches words in it, load() decodes it into the extern objects
// below, and the checks compare those objects, or the bytes that encoded() and
// kesh_unit_read_ps1() make of them, with the image. A patch has to come before load() to reach
// the native objects. Loads that must fail run as death tests, because a bad row ends the process.
// The census test reads the description alone and loads nothing.
extern SPRT g_wmap_spirit_sprite_templates[8];
extern SPRT g_wmap_outgoing_day_name_sprite;
extern SPRT g_wmap_label_sprite;
extern VECTOR g_wmap_carousel_translation;
extern MATRIX g_wmap_effect_camera_matrix;
extern WmapSequenceStep g_wmap_land_effect_18_steps[6];
extern WmapSequenceCallback g_wmap_sequences[16];
extern WmapSequenceCallback g_wmap_callbacks[8];
extern void *g_wmap_layout;
// On the console the two packet buffers fill the tail of this buffer, from byte 0x30000 to its
// end. Here they are separate arrays, so the same address could mean either object.
extern uint8_t g_wmap_load_buffer[262144];
// Each native packet buffer has 65,536 bytes but stands for 32,768 in the image: 0x80114FE8 -
// 0x8010CFE8 is 0x8000.
extern uint8_t g_wmap_packet_buffer_0[65536];
extern uint8_t g_wmap_packet_buffer_1[65536];
extern uint8_t g_wmap_animation_bank_0[49152];

namespace {

using kesh::test::Bytes;
using kesh::test::UnitImage;
using kesh::test::unit_row;

constexpr uint32_t kSpiritSprites = 0x8004FEFC;
constexpr uint32_t kCarouselTranslation = 0x800CC838;
constexpr uint32_t kEffect18Steps = 0x800D4D80;
constexpr uint32_t kEvent00aSteps = 0x800D72D8;
constexpr uint32_t kStepTablesStart = 0x800D4D28;
// From here to kStepTablesEnd are 0xB20 bytes, which make the 712 four-byte entries that the
// census test adds to the 2,374 before them.
constexpr uint32_t kLaterStepTablesStart = 0x800D7270;
constexpr uint32_t kStepTablesEnd = 0x800D7D90;
constexpr uint32_t kLayout = 0x800D8C0C;
constexpr uint32_t kDayNameSprite = 0x800DBF50;
constexpr uint32_t kLoadBuffer = 0x800DCFE8;
constexpr uint32_t kPacketBuffer0 = 0x8010CFE8;
constexpr uint32_t kPacketBuffer1 = 0x80114FE8;
constexpr uint32_t kCameraMatrix = 0x8011D1B8;
constexpr uint32_t kLabelSprite = 0x8011D5E8;
constexpr uint32_t kAnimationBank = 0x8011D608;
constexpr uint32_t kSequences = 0x801B10E8;
constexpr uint32_t kCallbacks = 0x801B1148;
constexpr uint32_t kFirstFunction = 0x80054B94;       // wmap_update_map_game
constexpr uint32_t kSharedFunction = 0x8008C5EC;      // also the field's field_sample_actor_route
constexpr uint32_t kFieldWithoutCode = 0x8008CC4C;    // field_get_route_heading_animation
constexpr uint32_t kCodeBetweenRows = 0x80060000;     // image bytes that no row holds

class WorldMapUnit : public ::testing::Test {
protected:
    // The loaded units and their native objects belong to the whole process, so the slots are
    // emptied both before and after each test. The image is built anew each time, and one test's
    // patches can't reach the next.
    void SetUp() override {
        kesh::test::empty_unit_slots();
        image_ = kesh::test::wmap_unit_image(kesh_unit_wmap, 24);
    }
    void TearDown() override { kesh::test::empty_unit_slots(); }

    void load() { kesh::test::load_unit(kesh_unit_wmap, image_); }
    // Encodes one row from its native object as it is now. The 0xEE fill shows up any byte that
    // the encoder leaves unwritten, which the camera matrix test relies on.
    Bytes encoded(const char *row) const {
        const KeshUnitGlobal &g = unit_row(kesh_unit_wmap, row);
        Bytes bytes(g.size, 0xEE);
        g.encode(bytes.data());
        return bytes;
    }

    // Holds nothing until SetUp assigns the real image. It is a member because native pointers may
    // lead into its bytes after a load, so it has to live as long as the test uses them.
    UnitImage image_{0, 0};
};

TEST(WorldMapUnitDescription, CensusAndStepTablesFollowTheEdition) {
    const KeshUnit &unit = kesh_unit_wmap;
    EXPECT_STREQ("wmap", unit.name);
    EXPECT_EQ(0x8004FDD8u, unit.vram);
    EXPECT_EQ(0x1635C8u, unit.image_size);
    // The rows the description places; the others wait for the edition's address map.
    const std::map<std::string, size_t> expected = {{"copy", 103},      {"code", 455},  {"prim", 36},
                                                    {"pointers", 2},    {"pointer", 19}, {"memberwise", 13},
                                                    {"record", 4},      {"zero", 3}};
    EXPECT_EQ(expected, kesh::test::checked_census(unit));
    // The sum of the census: 103 + 455 + 36 + 2 + 19 + 13 + 4 + 3.
    ASSERT_EQ(635u, unit.global_count);
    // Rows 443 and 444 are the seam between the earlier step tables and the later ones, so a row
    // added or lost before it shows here by name.
    EXPECT_STREQ("g_wmap_land_effect_25_sequence_14_steps", unit.globals[443].name);
    EXPECT_STREQ("g_wmap_land_effect_25_sequence_15_steps", unit.globals[444].name);
    EXPECT_EQ(kLaterStepTablesStart, unit.globals[444].address);

    // The step tables lie back to back, but for one word; two copies sit among them.
    uint32_t next = kStepTablesStart;
    size_t entries = 0;
    std::vector<uint32_t> gaps;
    for (size_t i = 0; i < unit.global_count; ++i) {
        const KeshUnitGlobal &g = unit.globals[i];
        if (g.address < kStepTablesStart || g.address >= kStepTablesEnd) {
            continue;
        }
        // `next` is where the row before ended. Any other start is noted, be it a gap or an
        // overlap, and what is noted is the expected address and not the length of the gap. This
        // also needs the rows of this range to be listed in rising address order.
        if (g.address != next) {
            gaps.push_back(next);
        }
        next = g.address + g.size;
        // A plain row is a straight copy and holds no steps. In the others each step is a console
        // pointer of four bytes.
        entries += g.plain ? 0 : g.size / 4;
        EXPECT_TRUE(g.decode != nullptr && g.encode != nullptr) << g.name;
    }
    EXPECT_EQ(kStepTablesEnd, next);
    // The whole range has 3,098 words. Less 3,086 steps and the one word of the gap, 11 words are
    // left for the two copies.
    EXPECT_EQ(2374u + 712u, entries);
    EXPECT_EQ(std::vector<uint32_t>{0x800D4EA0}, gaps);
}

TEST_F(WorldMapUnit, WordsOfZeroStayZero) {
    // Entry 2 becomes zero and entry 3 a known function beside it, so the test shows that a zero
    // inside a table is kept as an empty step and does not end the decoding of the table.
    image_.u32(kEffect18Steps + 4 * 2, 0).u32(kEffect18Steps + 4 * 3, kFirstFunction).u32(kLayout, 0);
    load();
    EXPECT_EQ(nullptr, g_wmap_land_effect_18_steps[2]);
    EXPECT_EQ(kesh_unit_host_code(kFirstFunction, "probe"), reinterpret_cast<KeshUnitCode>(g_wmap_land_effect_18_steps[3]));
    EXPECT_EQ(nullptr, g_wmap_layout);
    uint8_t words[24];
    // Reads the table back through its console address: six native pointers become 24 bytes again,
    // and bytes 8 to 11 are the zeroed entry 2.
    ASSERT_EQ(1, kesh_unit_read_ps1(kEffect18Steps, words, sizeof words));
    EXPECT_EQ(image_.range(kEffect18Steps, 24), Bytes(words, words + sizeof words));
    EXPECT_EQ(Bytes(4, 0), Bytes(words + 8, words + 12));
    EXPECT_EQ(Bytes(4, 0), encoded("g_wmap_layout"));
}

TEST_F(WorldMapUnit, SpriteTemplatesTranslateBySprite) {
    load();
    // A console SPRT takes 20 bytes and the native one 32, since its tag holds a full host
    // pointer. Offset 40 therefore has to become element 2, at native byte 64; adding 40 to the
    // host address would land inside element 1.
    EXPECT_EQ(static_cast<void *>(&g_wmap_spirit_sprite_templates[2]), kesh_unit_host_address(kSpiritSprites + 40, "probe"));
    EXPECT_EQ(reinterpret_cast<uint8_t *>(g_wmap_spirit_sprite_templates) + 64,
              static_cast<uint8_t *>(kesh_unit_host_address(kSpiritSprites + 40, "probe")));
    EXPECT_EQ(4u, g_wmap_spirit_sprite_templates[2].len);
    // The templates form a chain in the image. Each link is turned into the host address of the
    // next element, while the end marker 0xFFFFFF in the last one stays a number and is not looked
    // up as an address.
    EXPECT_EQ(reinterpret_cast<uint64_t>(&g_wmap_spirit_sprite_templates[3]), g_wmap_spirit_sprite_templates[2].tag);
    EXPECT_EQ(0xFFFFFFu, g_wmap_spirit_sprite_templates[7].tag);
}

TEST_F(WorldMapUnit, PrimitiveHeadersKeepTheirMarkersAndAddresses) {
    // Taken once, before the loop patches the image, so the last case counts on the patches being
    // written in place.
    const uint64_t window = reinterpret_cast<uint64_t>(image_.data());
    struct Case {
        const char *what;
        uint32_t word;
        uint64_t tag;
    };
    // A header word has the length in its top byte and a 24-bit address below. The label sprite at
    // 0x8011D5E8 is stored as 0x11D5E8, and the decoder has to put the 0x80 back before it looks
    // the address up. An address that no row holds leads to the image's own bytes, here 0x10228
    // past its start.
    const Case cases[] = {
        {"no next primitive", 0x04000000, 0},
        {"the end of a chain", 0x07FFFFFF, 0xFFFFFF},
        {"the next row", 0x04000000 | (kLabelSprite & 0xFFFFFF), reinterpret_cast<uint64_t>(&g_wmap_label_sprite)},
        {"image bytes of no row", 0x09000000 | (kCodeBetweenRows & 0xFFFFFF),
         window + (kCodeBetweenRows - kesh_unit_wmap.vram)},
    };
    for (const Case &c : cases) {
        image_.u32(kDayNameSprite, c.word);
        load();
        EXPECT_EQ(c.tag, g_wmap_outgoing_day_name_sprite.tag) << c.what;
        EXPECT_EQ(c.word >> 24, g_wmap_outgoing_day_name_sprite.len) << c.what;
        EXPECT_EQ(image_.range(kDayNameSprite, 20), encoded("g_wmap_outgoing_day_name_sprite")) << c.what;
    }
    // Only the low byte of a native length has room in the console header.
    g_wmap_outgoing_day_name_sprite.len = 0x1FF;
    // Byte 3 is the length, because the console's words are little-endian. Of 0x1FF the 0xFF is
    // kept, and the extra bit must not spill into another byte.
    EXPECT_EQ(0xFFu, encoded("g_wmap_outgoing_day_name_sprite")[3]);
}

TEST_F(WorldMapUnit, CarouselTranslationIsReadMemberByMember) {
    // The values cover a negative number, a small one and the lowest one, so a member that is
    // widened without its sign would show.
    image_.u32(kCarouselTranslation, 0xFFFFF000).u32(kCarouselTranslation + 4, 7).u32(kCarouselTranslation + 8, 0x80000000)
        .u32(kCarouselTranslation + 12, 0);
    load();
    EXPECT_EQ(-4096, g_wmap_carousel_translation.vx);
    EXPECT_EQ(7, g_wmap_carousel_translation.vy);
    EXPECT_EQ(INT32_MIN, g_wmap_carousel_translation.vz);
    EXPECT_EQ(static_cast<void *>(&g_wmap_carousel_translation), kesh_unit_host_address(kCarouselTranslation, "probe"));
    // The row's own address has a host counterpart, but one in the middle of the vector has not,
    // because members are converted singly and the native layout need not match byte for byte.
    EXPECT_DEATH(kesh_unit_host_address(kCarouselTranslation + 4, "probe"),
                 "unit decode: probe: points 4 bytes into g_wmap_carousel_translation, inside an element");
}

TEST_F(WorldMapUnit, CameraMatrixLeavesItsReservedBytesAlone) {
    auto *native = reinterpret_cast<uint8_t *>(&g_wmap_effect_camera_matrix);
    // Marks bytes 18 and 19, which lie between the nine 16-bit rotation values and the translation
    // at byte 20. Neither decoding nor encoding may touch them, so the marks survive the load and
    // the encoded row keeps the 0xEE fill there.
    native[18] = 0xAB;
    native[19] = 0xCD;
    load();
    EXPECT_EQ(0xAB, native[18]);
    EXPECT_EQ(0xCD, native[19]);
    EXPECT_EQ(image_.range(kCameraMatrix, 18), Bytes(native, native + 18));
    EXPECT_EQ(image_.range(kCameraMatrix + 20, 12), Bytes(native + 20, native + 32));
    Bytes expected = image_.range(kCameraMatrix, 32);
    expected[18] = expected[19] = 0xEE;
    EXPECT_EQ(expected, encoded("g_wmap_effect_camera_matrix"));
}

TEST_F(WorldMapUnit, LoadBufferHoldsThePacketBuffersBytes) {
    // Old contents make the clearing visible: the load has to zero all 65,536 native bytes, not
    // just the 32,768 that the image has for each buffer.
    std::memset(g_wmap_packet_buffer_0, 0x5A, sizeof g_wmap_packet_buffer_0);
    std::memset(g_wmap_packet_buffer_1, 0x5A, sizeof g_wmap_packet_buffer_1);
    load();
    EXPECT_EQ(Bytes(sizeof g_wmap_packet_buffer_0, 0), Bytes(g_wmap_packet_buffer_0, g_wmap_packet_buffer_0 + 65536));
    EXPECT_EQ(Bytes(sizeof g_wmap_packet_buffer_1, 0), Bytes(g_wmap_packet_buffer_1, g_wmap_packet_buffer_1 + 65536));
    EXPECT_EQ(image_.range(kLoadBuffer, sizeof g_wmap_load_buffer), Bytes(g_wmap_load_buffer, g_wmap_load_buffer + 262144));
    // Addresses in the shared range go to the load buffer: packet buffer 0 plus 100 is its byte
    // 0x30000 + 100. Code that holds such an address therefore never gets a pointer into the
    // separate native packet buffer.
    EXPECT_EQ(g_wmap_load_buffer + (kPacketBuffer0 - kLoadBuffer) + 100, kesh_unit_host_address(kPacketBuffer0 + 100, "probe"));
    EXPECT_EQ(g_wmap_load_buffer + (kPacketBuffer1 - kLoadBuffer), kesh_unit_host_address(kPacketBuffer1, "probe"));
}

TEST_F(WorldMapUnit, AnimationBankReachesOverTheRowsTheFieldShares) {
    load();
    for (const char *name : {"g_saved_game_ctx", "g_script_repeat_count", "g_active_script", "g_pad_input", "g_pad_input_inject"}) {
        const KeshUnitGlobal &row = unit_row(kesh_unit_wmap, name);
        // Both units' rows name one native object, so the field and the map see the same value.
        // The bank keeps its own raw copy of those bytes, and address lookups choose the bank,
        // while encoding the row reads the shared object.
        EXPECT_EQ(unit_row(kesh_unit_field, name).host, row.host) << name << " is the field's object";
        EXPECT_EQ(g_wmap_animation_bank_0 + (row.address - kAnimationBank), kesh_unit_host_address(row.address, "probe")) << name;
        EXPECT_EQ(image_.range(row.address, row.size), encoded(name)) << name;
    }
    const KeshUnitGlobal &context = unit_row(kesh_unit_wmap, "g_saved_game_ctx");
    const Bytes word = image_.range(context.address, 4);
    uint32_t address = 0;
    std::memcpy(&address, word.data(), 4);
    // The row holds a console pointer. The image word is translated here in the same way as the
    // load does it, and has to give the pointer now stored in the shared object.
    EXPECT_EQ(kesh_unit_host_address(address, "probe"), *static_cast<void **>(context.host));
    EXPECT_EQ(image_.range(kAnimationBank, 49152), Bytes(g_wmap_animation_bank_0, g_wmap_animation_bank_0 + 49152));
}

TEST_F(WorldMapUnit, RunTimeStateMustBeZeroInTheImage) {
    struct Case {
        uint32_t address;
        const char *message;
    };
    // The first and the last image byte of a packet buffer and one far inside the frames, so that
    // a check which stops early or runs short is noticed.
    const Case cases[] = {
        {kPacketBuffer0, "g_wmap_packet_buffer_0 is listed as run-time state, but its byte 0 in the file is 0x07"},
        {kPacketBuffer1 + 32767, "g_wmap_packet_buffer_1 is listed as run-time state, but its byte 32767 in the file is 0x07"},
        {unit_row(kesh_unit_wmap, "g_wmap_frames").address + 32320,
         "g_wmap_frames is listed as run-time state, but its byte 32320 in the file is 0x07"},
    };
    for (const Case &c : cases) {
        // Each case patches a copy. In a shared image the first bad byte would stay and stop the
        // later loads with the wrong message.
        UnitImage image = image_;
        image.u8(c.address, 7);
        EXPECT_DEATH(kesh::test::load_unit(kesh_unit_wmap, image), std::string("unit decode: ") + c.message);
    }
}

TEST_F(WorldMapUnit, ReservedMembersOfTheRecordsGoBothWays) {
    struct Case {
        const char *row;
        uint32_t element;
        uint32_t console_offset;
        size_t native_offset;
        uint32_t size;
    };
    // The members' names carry the console offset in hexadecimal, so unused_12 is at 18 and pad2a
    // at 42. The native offset is taken from the struct, since wider members before it can move
    // it.
    const Case cases[] = {
        {"g_wmap_sprite_actors", 3, 4, offsetof(WmapSpriteActor, unused_04), 2},
        {"g_wmap_sprite_actors", 3, 7, offsetof(WmapSpriteActor, unused_07), 7},
        {"g_wmap_sprite_actors", 255, 18, offsetof(WmapSpriteActor, unused_12), 2},
        {"g_wmap_sprite_actors", 0, 40, offsetof(WmapSpriteActor, unused_28), 4},
        {"g_wmap_land_display", 5, 7, offsetof(WmapLandDisplay, pad07), 7},
        {"g_wmap_land_display", 63, 18, offsetof(WmapLandDisplay, pad12), 2},
        {"g_wmap_land_display", 5, 34, offsetof(WmapLandDisplay, pad22), 6},
        {"g_wmap_land_display", 0, 42, offsetof(WmapLandDisplay, pad2a), 2},
    };
    load();
    for (const Case &c : cases) {
        const KeshUnitGlobal &g = unit_row(kesh_unit_wmap, c.row);
        const uint32_t address = g.address + c.element * g.ps1_stride + c.console_offset;
        uint8_t *native = static_cast<uint8_t *>(g.host) + c.element * g.host_stride + c.native_offset;
        EXPECT_EQ(image_.range(address, c.size), Bytes(native, native + c.size)) << c.row << " at " << c.console_offset;
        // New native bytes have to come out of kesh_unit_read_ps1, which shows that it encodes the
        // live object and does not hand back the loaded image. The reads begin in the middle of an
        // element and cover just a part of it.
        std::memset(native, 0xC3, c.size);
        Bytes read(c.size, 0);
        ASSERT_EQ(1, kesh_unit_read_ps1(address, read.data(), c.size));
        EXPECT_EQ(Bytes(c.size, 0xC3), read) << c.row << " at " << c.console_offset;
    }
}

TEST_F(WorldMapUnit, AFunctionWithoutNativeCodeStopsTheLoad) {
    // Patches the third step of the table. The address is known by name, but having no native code
    // to point to is an error at load time and not a null step.
    image_.u32(kEvent00aSteps + 8, kFieldWithoutCode);
    EXPECT_DEATH(load(), "unit decode: g_wmap_land_event_00_a_steps: field_get_route_heading_animation isn't built natively");
}

// Belongs to this test alone, so no function map can give it a console address.
int32_t file_private_callback(int32_t) { return 0; }

TEST_F(WorldMapUnit, SequenceSlotsTranslateBothWays) {
    // The shared address finds the world map's sequence callback, not the field row without native code.
    image_.u32(kSequences + 4 * 3, kSharedFunction);
    load();
    ASSERT_NE(nullptr, g_wmap_sequences[3]);
    EXPECT_EQ(kesh_unit_host_code(kSharedFunction, "probe"), reinterpret_cast<KeshUnitCode>(g_wmap_sequences[3]));
    // The way back matters as much: the native callback has to give the shared address again, or a
    // slot would change by being read.
    EXPECT_EQ(kSharedFunction, kesh_unit_ps1_code_address(reinterpret_cast<KeshUnitCode>(g_wmap_sequences[3]), "probe"));
    // A callback that no function map lists reads back as 0 instead of stopping the game.
    g_wmap_callbacks[2] = &file_private_callback;
    uint8_t words[12];
    // Reads slots 1 to 3. Slot 1 still matches the image, so the unknown callback in slot 2 spoils
    // no more than its own word.
    ASSERT_EQ(1, kesh_unit_read_ps1(kCallbacks + 4, words, sizeof words));
    EXPECT_EQ(image_.range(kCallbacks + 4, 4), Bytes(words, words + 4));
    EXPECT_EQ(Bytes(4, 0), Bytes(words + 4, words + 8));
}

TEST_F(WorldMapUnit, LoadingReplacesTheMainOverlaysAndTheSmallOnes) {
    UnitImage resident = kesh::test::overlay_image(kesh_unit_slus, 0);
    UnitImage gname = kesh::test::overlay_image(kesh_unit_gname, 0);
    for (const KeshUnit *overlay : {&kesh_unit_field, &kesh_unit_title}) {
        // The round before left the world map loaded, so each overlay starts from empty slots with
        // the resident unit put in first.
        kesh::test::empty_unit_slots();
        kesh::test::load_unit(kesh_unit_slus, resident);
        UnitImage image = kesh::test::overlay_image(*overlay, 0);
        kesh::test::load_unit(*overlay, image);
        kesh::test::load_unit(kesh_unit_gname, gname);
        ASSERT_TRUE(kesh_unit_is_loaded(overlay->name) && kesh_unit_is_loaded("gname"));
        // The map takes the place of the overlay and of the small unit, while the resident one has
        // to stay loaded.
        load();
        EXPECT_TRUE(kesh_unit_is_loaded("wmap"));
        EXPECT_TRUE(kesh_unit_is_loaded("slus"));
        EXPECT_FALSE(kesh_unit_is_loaded(overlay->name));
        EXPECT_FALSE(kesh_unit_is_loaded("gname"));
    }
}

}  // namespace
