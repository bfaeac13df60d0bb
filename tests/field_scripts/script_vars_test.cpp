/*
 * Checks how script variable references and record fields map to bits in the saved game, the
 * runtime words and the records. The first tests call the variable getter and setter directly; the
 * others go through scripts, so that operand decoding and owner lookup take part. Each script is
 * installed before the memory it reads is filled, because loading the image would overwrite it.
 */
#include "game/src/overlays/field/actors/map_actors.h"
#include "src/mods/switches.h"
#include "tests/field_scripts/script_fixture.h"

namespace kesh::test {
namespace {

using Script = EventScriptAssembler;

class FieldScriptVars : public ScriptTest {};

TEST_F(FieldScriptVars, ReferencesReachTheirStoresAndBits) {
    scene_record(3, 3, 40);
    // The low 12 bits of a reference are a bit position and the digit above holds the kind, with
    // bit 15 as the owner bit. In 0x8065 the position is 0x65 = 101 = 3 * 32 + 5, so word 3, bit
    // 5.
    g_field_game_state->words[3] = 1 << 5;
    reinterpret_cast<int32_t *>(g_field_runtime_context.script_words)[40] = 0x1234;
    EXPECT_EQ(1, field_get_script_var(3, 0x8065)) << "a saved-game reference ignores the owner bit";
    EXPECT_EQ(0x1234, field_get_script_var(3, 0xD000)) << "the owner's first own word is its local base";
    EXPECT_EQ(0x34, field_get_script_var(3, 0xC000)) << "kind 4 with the owner bit: 8 bits of word 40";
}

TEST_F(FieldScriptVars, WritesKeepTheOtherBitsAndTheTopBitWhenAsked) {
    struct Case {
        const char *name;
        uint32_t reference;
        int32_t value;
        uint32_t before;
        int word;
        uint32_t after;
    };
    // Bit 16 of the reference asks for the field's top bit to be kept. 0x7104 is position 260,
    // word 8 bit 4: the value moves up four bits and its top digit is lost instead of spilling
    // into word 9. 0x4048 is word 2 bit 8, where 0x1FF is cut to 0xFF. For a one-bit field the top
    // bit is the whole field, so 0x13023 changes nothing.
    const Case cases[] = {
        {"a whole word from bit 4", 0x7104, 0x12345678, 0, 8, 0x23456780},
        {"a whole word keeping bit 31", 0x17100, 0, 0x80000000, 8, 0x80000000},
        {"a whole word keeping a clear bit 31", 0x17100, -1, 0, 8, 0x7FFFFFFF},
        {"16 bits keeping the field's top bit", 0x15010, 0xFFFF, 0, 0, 0x7FFF0000},
        {"8 bits in the middle", 0x4048, 0x1FF, 0xFFFF00FF, 2, 0xFFFFFFFF},
        {"one bit keeping itself", 0x13023, 1, 0, 1, 0},
        {"one bit", 0x3023, 1, 0, 1, 8},
    };
    for (const Case &c : cases) {
        SetUp();
        auto *words = reinterpret_cast<uint32_t *>(g_field_runtime_context.script_words);
        words[c.word] = c.before;
        field_set_script_var(0, c.reference, c.value);
        EXPECT_EQ(c.after, words[c.word]) << c.name;
    }
}

TEST_F(FieldScriptVars, OwnerResolvingOperandsTurn255IntoTheOwner) {
    // The record index of a record read is read owner-resolving: a variable holding 255 names the owner.
    g_field_game_state->words[0] = 255;
    // Field 8 means byte element 0, no shift, 8 bits wide, which is the record's id.
    scene_record(3, 3).script.frames[0].pc = install({Script().read_record_bits(2, script_var(0x2000), 8, kResult).ret()});
    scene_record(4, 77);
    field_script_run(&g_field_runtime_context.actors[3].script);
    EXPECT_EQ(3, result()) << "the owner record's id byte";
}

TEST_F(FieldScriptVars, RecordFieldsStayInsideTheirRecords) {
    struct Case {
        const char *name;
        uint8_t kind;
        uint32_t field;
        int32_t read;  // what 0x0C reads
    };
    // The saved game's word 57 (`words`[0] at byte 228) holds 0x11223344.
    const Case cases[] = {
        {"a 32-bit element", 7, 0x80000000 | 57 << 16 | 32, 0x11223344},
        {"a byte, shifted and masked", 7, 0x00000000 | 229 << 16 | 4 << 8 | 4, 0x3},
        {"a 16-bit element", 7, 0x40000000 | 115 << 16 | 16, 0x1122},
        {"an element past the record", 7, 0x80000000 | 0x3FFF << 16 | 32, 0},
        {"no element", 7, 0xC0000000, 2},
        {"a kind that names nothing", 9, 0x80000000 | 32, 0},
        {"the runtime from its state word", 1, 0x80000000 | 32, 0x00030000},
    };
    for (const Case &c : cases) {
        SetUp();
        const uint8_t *pc = install({Script().read_record_bits(c.kind, script_u8(0), c.field, kResult)
                                         .write_record_bits(c.kind, script_u8(0), c.field, script_u32(0x55667788)).ret()});
        g_field_game_state->words[0] = 0x11223344;
        g_field_runtime_context.state = 0x00030000;
        scene_record(3, 3).script.frames[0].pc = pc;
        field_script_run(&g_field_runtime_context.actors[3].script);
        EXPECT_EQ(c.read, result()) << c.name;
        EXPECT_TRUE(g_field_runtime_context.actors[3].script.idle()) << c.name;
    }
    // The write lands within its element only.
    EXPECT_EQ(0x55667788, g_field_runtime_context.state);
}

TEST_F(FieldScriptVars, ScriptsCannotHealThePartyWithoutNaturalHealing) {
    struct Case {
        uint32_t before;
        uint32_t value;
        bool switch_on;
        uint32_t after;
    };
    // With the switch on, a rise from 30 to 50 is dropped but a loss from 50 to 30 passes. A rise
    // from 0 also passes, so a script can still bring back a member at zero.
    const Case cases[] = {
        {30, 50, true, 30}, {50, 30, true, 30}, {0, 10, true, 10}, {30, 50, false, 50},
    };
    constexpr uint32_t kHitPoints = 0x80010000 | 32;
    for (const Case &c : cases) {
        SetUp();
        kesh_native_switch_hold(KESH_SWITCH_NO_NATURAL_HEALING, c.switch_on);
        const uint8_t *pc =
            install({Script().write_record_bits(0, script_u8(1), kHitPoints, script_u16(static_cast<uint16_t>(c.value))).ret()});
        FieldObjectState &member = g_field_object_states[0];
        member.key = 1;
        member.current_hp.word = c.before;
        scene_record(3, 3).script.frames[0].pc = pc;
        field_script_run(&g_field_runtime_context.actors[3].script);
        // Released before the check, so the held switch does not reach the next case or test.
        kesh_native_switch_release();
        EXPECT_EQ(c.after, member.current_hp.word) << c.before << " to " << c.value << " switch " << c.switch_on;
    }
}

}  // namespace
}  // namespace kesh::test
