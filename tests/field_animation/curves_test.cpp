// Parameter curves: their segments' levels between the start and end values, the start value outside
// them, indexes held against what the slot holds, random curves, palettes faded along a curve, and a
// Python model of the arithmetic over a few thousand random curves.
#include "game/src/overlays/field/ui/text_windows.h"
#include "tests/field_animation/slot_fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

#include <fstream>
#include <random>
#include <string>

namespace {

using kesh::test::BuiltinAnimation;
using kesh::test::BuiltinBlob;
using kesh::test::curve;
using kesh::test::curve_segment;
using kesh::test::CurveSpec;

class Curves : public kesh::test::AnimationSlots {
protected:
    // Slot 0 prepared with the curves.
    FieldActorSlot &with_curves(const std::vector<CurveSpec> &curves) {
        BuiltinAnimation a;
        a.parts = {kesh::test::spawning_part(0)};
        a.curves = curves;
        a.definition = kesh::test::plain_definition(10);
        BuiltinBlob blob;
        blob.animations[1] = a;
        load(blob);
        EXPECT_EQ(1, field_start_builtin_animation(0, 0, 1));
        return g_field_actor_slots[0];
    }
};

TEST_F(Curves, SegmentsRunBetweenTheValuesAndTheStartValueStandsOutsideThem) {
    FieldActorSlot &slot = with_curves({
        curve(7, 100, {}),                                              // 0: no segments
        curve(0, 64, {curve_segment(10, 32)}),                          // 1
        curve(0, 64, {curve_segment(10, 32), curve_segment(10, 32)}),   // 2: holds the end value
        curve(0, 64, {curve_segment(4, 48), curve_segment(4, 48)}),     // 3: overshoots
        curve(100, 0, {curve_segment(4, 1), curve_segment(8, 0)}),      // 4: falling, shifts floor
        curve(5, 9, {curve_segment(0, 32), curve_segment(4, 32)}),      // 5: an empty segment first
    });
    struct Case {
        int curve;
        int32_t frame;
        int32_t value;
    };
    const Case cases[] = {
        {0, 0, 7},    {0, 50, 7},                                  // no segments: the start value
        {1, 0, 0},    {1, 5, 32},  {1, 9, 57},  {1, 10, 0},        // past the last segment: back to the start
        {2, 10, 64},  {2, 19, 64}, {2, 20, 0},                     // level 32 reaches the end value exactly
        {3, 4, 96},   {3, 7, 96},                                  // level 48 passes it
        {4, 0, 100},  {4, 4, 96},  {4, 8, 98},                     // (1 x -100) >> 5 is -4, not -3
        {5, 0, 9},    {5, 3, 9},   {5, 4, 5},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.value, field_evaluate_parameter_track_at_time(&slot, c.curve, c.frame))
            << "curve " << c.curve << " at frame " << c.frame;
    }
    // The current track's frame is the one the plain evaluation reads.
    slot.track_frames[3] = 5;
    g_field_track_index = 3;
    EXPECT_EQ(32, field_evaluate_parameter_track(&slot, 1));
    EXPECT_EQ(5, field_get_track_counter_modulo(&slot, 8));
    EXPECT_EQ(2, field_get_track_counter_modulo(&slot, 3));
    EXPECT_EQ(0, field_get_track_counter_modulo(&slot, 0)) << "a zero divisor";
}

TEST_F(Curves, IndexesOutsideTheSlotsCurvesAndSegmentsReadNothing) {
    CurveSpec past = curve(4, 50, {curve_segment(10, 32)});
    past.first_segment = 1;
    past.segment_count = 5;  // its segments run past the two the slot holds
    FieldActorSlot &slot = with_curves({curve(3, 50, {curve_segment(10, 32)}), past});
    field_bind_slot_curves(0, slot.curves, 2, slot.curve_segments, 2);
    EXPECT_EQ(26, field_evaluate_parameter_track_at_time(&slot, 0, 5));
    EXPECT_EQ(4, field_evaluate_parameter_track_at_time(&slot, 1, 5)) << "no segments: its start value";
    EXPECT_EQ(0, field_evaluate_parameter_track_at_time(&slot, 2, 5)) << "no such curve";
    EXPECT_EQ(0, field_evaluate_parameter_track_at_time(&slot, -1, 5));
    // Curves the slot was not given are not read.
    field_bind_slot_curves(5, nullptr, 0, nullptr, 0);
    g_field_actor_slots[5].curves = slot.curves;
    g_field_actor_slots[5].curve_segments = slot.curve_segments;
    EXPECT_EQ(0, field_evaluate_parameter_track_at_time(&g_field_actor_slots[5], 0, 5));
}

TEST_F(Curves, ARandomCurveScalesByAFreshNumberUnlessATextSessionRuns) {
    FieldActorSlot &slot = with_curves({curve(10, 1010, {curve_segment(10, 32)}, true)});
    g_field_text_session_active = 1;
    EXPECT_EQ(510, field_evaluate_parameter_track_at_time(&slot, 0, 5));
    g_field_text_session_active = 0;
    kesh_native_srand(1);
    const int r = kesh_native_rand();
    kesh_native_srand(1);
    EXPECT_EQ(10 + ((r * 500) >> 15), field_evaluate_parameter_track_at_time(&slot, 0, 5));
    EXPECT_EQ(10, field_evaluate_parameter_track_at_time(&slot, 0, 10)) << "past its segments: no number drawn";
}

TEST_F(Curves, APaletteFadesBetweenTheRowsItsNibblesName) {
    FieldActorSlot &slot = with_curves({curve(0, 0, {curve_segment(4, 0), curve_segment(4, 0), curve_segment(4, 0),
                                                       curve_segment(4, 0)})});
    uint16_t table[4 * 16] = {};
    for (int i = 0; i < 16; ++i) {
        table[16 * 1 + i] = static_cast<uint16_t>(0x8000 | (i << 10) | 4);  // row 1
        table[16 * 2 + i] = static_cast<uint16_t>(8 << 5);                   // row 2
        table[16 * 3 + i] = 31;                                              // row 3
    }
    const int32_t sequence = 0x3210;  // curve 0; rows 1, 2, 3 in nibbles 1, 2, 3
    struct Case {
        uint16_t frame;
        uint16_t colour3;  // of colour 3
    };
    const Case cases[] = {
        {0, 0x8000 | 3 << 10 | 4},           // segment 0 starts at row 1
        {2, 0x8000 | 2 << 10 | 4 << 5 | 2},  // halfway to row 2; bit 15 from the row faded from
        {6, 4 << 5 | 15},                    // segment 1: row 2 halfway to row 3
        {10, 1 << 10 | 18},                  // segment 2: row 3 halfway back to row 1
        {14, 0x8000 | 2 << 10 | 4 << 5 | 2}, // segment 3 starts over from row 1
    };
    for (const Case &c : cases) {
        slot.track_frames[0] = c.frame;
        uint16_t out[16] = {};
        field_interpolate_palette_track(&slot, sequence, table, out);
        EXPECT_EQ(c.colour3, out[3]) << "frame " << c.frame;
    }
    slot.track_frames[0] = 16;
    uint16_t untouched[16] = {1, 2, 3};
    field_interpolate_palette_track(&slot, sequence, table, untouched);
    EXPECT_EQ(1, untouched[0]) << "past its segments nothing is written";
}

TEST_F(Curves, ValuesAgreeWithAModelOfTheArithmeticOverRandomCurves) {
    std::mt19937 gen(41);
    std::vector<CurveSpec> curves;
    for (int i = 0; i < 60; ++i) {  // at most 240 segments: a curve's first segment is a byte
        CurveSpec c;
        c.start_value = static_cast<int16_t>(std::uniform_int_distribution<int>(-32768, 32767)(gen));
        c.end_value = static_cast<int16_t>(std::uniform_int_distribution<int>(-32768, 32767)(gen));
        c.random = gen() % 2 == 0;
        const int n = static_cast<int>(gen() % 5);
        for (int k = 0; k < n; ++k) {
            c.segments.push_back(curve_segment(static_cast<uint16_t>(gen() % 40), static_cast<uint8_t>(gen() % 64)));
        }
        curves.push_back(c);
    }
    FieldActorSlot &slot = with_curves(curves);
    const uint32_t seed = 0x1234567;
    kesh_native_srand(seed);
    kesh::test::TempDir dir;
    const std::filesystem::path cases = dir.path() / "cases.txt";
    std::ofstream out(cases);
    out << "seed " << seed << "\n";
    for (int n = 0; n < 4000; ++n) {
        const int index = static_cast<int>(gen() % curves.size());
        const int32_t frame = static_cast<int32_t>(gen() % 160);
        const CurveSpec &c = curves[index];
        int32_t value;
        if (n % 2 == 0) {
            value = field_evaluate_parameter_track_at_time(&slot, index, frame);
        } else {
            g_field_track_index = n % 9;
            slot.track_frames[g_field_track_index] = static_cast<uint16_t>(frame);
            value = field_evaluate_parameter_track(&slot, index);
        }
        out << c.start_value << " " << c.end_value << " " << (c.random ? 1 : 0);
        for (uint16_t s : c.segments) {
            out << " " << (s & 0x3FF) << ":" << (s >> 10);
        }
        out << " | " << frame << " " << value << "\n";
    }
    out.close();
    const kesh::test::ProgramResult r =
        kesh::test::run_program(KESH_PYTHON3, {(kesh::test::source_dir() / "tests/field_animation/curve_model.py").string(),
                                               cases.string()});
    EXPECT_TRUE(r.exited && r.exit_status == 0) << r.out << r.err;
}

}  // namespace
