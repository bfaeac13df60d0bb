// The draw labels: what a lookup finds, how long labels live, and the coverage check with its report.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "psrt/gpu.h"
#include "src/gpu/draw_labels.h"

namespace {

// The packets labelled: offsets into one buffer.
uint8_t s_packets[256];

// A label covers the half-open range from start up to but not including end; part chooses which of
// the two lists it is added to.
struct Label {
    bool part;
    int start, end;  // offsets into s_packets
    int id;
};

// The id is passed in the argument that found() reads back from a lookup. Both offsets become
// addresses inside s_packets, so they must stay between 0 and 256.
void add(const Label &label) {
    if (label.part) {
        kesh_native_draw_label_part("part", label.id, s_packets + label.start, s_packets + label.end);
    } else {
        kesh_native_draw_label(KESH_LABEL_FIELD_ACTOR, label.id, 0, s_packets + label.start, s_packets + label.end);
    }
}

// The label of `offset` by walking every list in the order of the lookup, each from its first label: -1 for none.
int brute_force(const std::vector<Label> &current, const std::vector<Label> &previous, int offset) {
    // The kind is the outer loop, so things of either frame win over parts of either. In the last
    // case of the first test, offset 5 answers 10, a thing of the previous frame, although part 20
    // of the current frame covers it too.
    for (bool part : {false, true}) {
        for (const std::vector<Label> *frame : {&current, &previous}) {
            for (const Label &label : *frame) {
                if (label.part == part && label.start < label.end && label.start <= offset && offset < label.end) {
                    return label.id;
                }
            }
        }
    }
    return -1;
}

// Returns -1 for no label, as brute_force does, so the two can be compared directly. No label in a
// test may use -1 as its id.
int found(int offset) {
    const KeshDrawLabel *label = kesh_native_draw_label_find(s_packets + offset);
    return label != nullptr ? label->id : -1;
}

// The lists and the environment variable belong to the whole process, so both are reset before and
// after each test.
class DrawLabels : public ::testing::Test {
protected:
    void SetUp() override {
        unsetenv("KESH_DRAW_LABEL_CHECK");
        kesh_native_draw_labels_reset_for_test();
    }
    void TearDown() override {
        unsetenv("KESH_DRAW_LABEL_CHECK");
        kesh_native_draw_labels_reset_for_test();
    }
};

}  // namespace

TEST_F(DrawLabels, LookupsAnswerAsABruteForceWalkOfTheLists) {
    // previous is added before the frame change and current after it, so a lookup meets both at
    // once.
    struct Case {
        const char *name;
        std::vector<Label> previous, current;
    };
    // In the overlapping case offset 45 lies in all three labels and answers 1, while offset 35
    // lies in the second and third and answers 2.
    const Case cases[] = {
        {"ascending, found by halving", {}, {{false, 0, 16, 1}, {false, 16, 40, 2}, {false, 64, 80, 3}, {false, 90, 91, 4}}},
        {"one out of order, scanned", {}, {{false, 32, 48, 1}, {false, 0, 16, 2}, {false, 20, 30, 3}, {false, 50, 60, 4}}},
        {"overlapping: the first added wins", {}, {{false, 40, 64, 1}, {false, 0, 100, 2}, {false, 30, 50, 3}}},
        {"empty ranges are ignored", {}, {{false, 10, 10, 1}, {false, 20, 12, 2}, {false, 12, 20, 3}, {false, 5, 5, 4}}},
        {"things before parts, this frame before the last",
         {{false, 0, 32, 10}, {true, 32, 96, 11}},
         {{true, 0, 64, 20}, {false, 16, 48, 21}, {true, 80, 128, 22}}},
    };
    for (const Case &c : cases) {
        // Labels left from the case before would be found here but are absent from the lists the
        // walk reads.
        kesh_native_draw_labels_clear();
        for (const Label &label : c.previous) {
            add(label);
        }
        kesh_native_draw_labels_next_frame();
        for (const Label &label : c.current) {
            add(label);
        }
        // Runs past 128, the highest end in the table, so misses beyond the last label are
        // compared as well.
        for (int offset = 0; offset < 140; ++offset) {
            ASSERT_EQ(brute_force(c.current, c.previous, offset), found(offset)) << c.name << ", offset " << offset;
        }
    }
}

// Hundreds of labels in random order, apart, overlapping or crowded onto a few starts, looked up between
// additions: the index a lookup builds over them, and the labels added after it, answer as the walk does.
TEST_F(DrawLabels, ManyLabelsInRandomOrderAnswerAsTheWalkWhileTheyGrow) {
    // The seed is fixed, so a failing sequence comes out the same on the next run.
    uint32_t seed = 7;
    const auto next = [&seed](int below) {
        // Unsigned arithmetic wraps by definition. The low eight bits are dropped before the
        // remainder because the low bits of such a generator repeat after short periods. The
        // result runs from 0 to below - 1.
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<uint32_t>(below));
    };
    enum Spread { APART, OVERLAPPING, CROWDED };
    for (Spread spread : {APART, OVERLAPPING, CROWDED}) {
        kesh_native_draw_labels_clear();
        std::vector<Label> current;
        for (int i = 0; i < 600; ++i) {
            // When crowded, labels 0, 50, 100 and so on still start anywhere up to 249; the others
            // start at 0 to 3.
            const int start = spread == CROWDED && i % 50 != 0 ? next(4) : next(250);
            // Labels set apart are one byte long, so two can coincide but not partly overlap. The
            // others are one to six bytes long, and the highest possible end is 249 + 1 + 5 = 255,
            // inside the buffer.
            const int end = spread != APART ? start + 1 + next(6) : start + 1;
            current.push_back({next(4) == 0, start, end, i});
            add(current.back());
            // Compares after the 1st, 38th, 75th label and so on, and after the last, so a later
            // round meets labels added since the previous lookup.
            if (i % 37 == 0 || i == 599) {
                for (int offset = 0; offset < 256; ++offset) {
                    ASSERT_EQ(brute_force(current, {}, offset), found(offset))
                        << "spread " << spread << ", " << current.size() << " labels, offset " << offset;
                }
            }
        }
    }
}

TEST_F(DrawLabels, ALabelLastsItsFrameAndTheNextAndClearingForgetsBoth) {
    add({false, 0, 8, 1});
    EXPECT_EQ(1, found(4));
    kesh_native_draw_labels_next_frame();
    EXPECT_EQ(1, found(4)) << "the frame being presented";
    kesh_native_draw_labels_next_frame();
    EXPECT_EQ(-1, found(4));

    // Leaves label 2 in the previous frame and label 3 in the current one, so the clear has to
    // empty both.
    add({false, 0, 8, 2});
    kesh_native_draw_labels_next_frame();
    add({true, 8, 16, 3});
    kesh_native_draw_labels_clear();
    EXPECT_EQ(-1, found(4));
    EXPECT_EQ(-1, found(12));
}

TEST_F(DrawLabels, AFullListSaysSoOnceARunAndDropsTheRest) {
    auto fill = [] {
        // The bound is inclusive, which makes one addition too many: 4097 for the 4096 in the
        // expected message. That text is fixed, so it must change with the constant.
        for (int i = 0; i <= KESH_DRAW_LABELS_PER_LIST; ++i) {
            kesh_native_draw_label(KESH_LABEL_FIELD_EFFECT, i, 0, s_packets + i % 64, s_packets + i % 64 + 1);
        }
    };
    testing::internal::CaptureStderr();
    fill();
    const std::string first = testing::internal::GetCapturedStderr();
    EXPECT_EQ("[kesh-native] graphics labels: more than 4096 in a frame; the rest go unlabelled\n", first);
    // Two frame changes retire the first fill completely, so the second one overflows a fresh
    // frame.
    kesh_native_draw_labels_next_frame();
    kesh_native_draw_labels_next_frame();
    testing::internal::CaptureStderr();
    fill();
    EXPECT_EQ("", testing::internal::GetCapturedStderr()) << "said once a run";
    // Parts have a list of their own.
    kesh_native_draw_label_part("menu", 7, s_packets + 200, s_packets + 201);
    // fill() reaches no further than offset 64, so this answer can only come from the part.
    EXPECT_EQ(7, found(200));
}

TEST_F(DrawLabels, TheCheckCountsEachScreensUnlabelledPrimitivesOnlyWhenAskedFor) {
    // A table of four entries drawn from the last, with a labelled tile and two primitives nobody labelled.
    OT_TYPE table[4];
    static TILE_1 tile;
    static POLY_FT4 quad;
    static SPRT sprite;
    SetTile1(&tile);
    SetPolyFT4(&quad);
    SetSprt(&sprite);
    struct Case {
        const char *value;  // null: unset
        std::string report;
    };
    // Each walk from table[3] meets the tile, the quad and the sprite: 3 packets, 2 unlabelled.
    // Two walks make 6 and 4. The quad hangs on entry 1 and is met before the sprite on entry 0,
    // hence 2C.
    const std::string counted =
        "[kesh-native] graphics labels: FIELD 6 packets, 4 without a label (the first was command 2C)\n"
        "[kesh-native] graphics labels: TITLE 1 packets, 0 without a label\n";
    // Unset, empty and exactly "0" leave the check off. "00" turns it on, so the value is not
    // judged as a number.
    const Case cases[] = {{nullptr, ""}, {"", ""}, {"0", ""}, {"00", counted}, {"1", counted}};
    for (const Case &c : cases) {
        // Drops the counts of the case before. The variable changes after this call, so the check
        // must read it later than the reset.
        kesh_native_draw_labels_reset_for_test();
        if (c.value != nullptr) {
            setenv("KESH_DRAW_LABEL_CHECK", c.value, 1);
        } else {
            unsetenv("KESH_DRAW_LABEL_CHECK");
        }
        // Relinks the chain for each case, since the TermPrim below cuts it off at the tile.
        ClearOTagR(table, 4);
        AddPrim(&table[3], &tile);
        AddPrim(&table[1], &quad);
        AddPrim(&table[0], &sprite);
        kesh_native_draw_label(KESH_LABEL_FIELD_ACTOR, 1, 0, &tile, &tile + 1);
        kesh_native_draw_labels_check("FIELD", &table[3]);
        kesh_native_draw_labels_check("FIELD", &table[3]);
        // Another screen's table: the tile alone, labelled; the end of the chain is not a primitive.
        TermPrim(&tile);
        kesh_native_draw_labels_check("TITLE", &tile);
        kesh_native_draw_labels_check("FIELD", nullptr);
        testing::internal::CaptureStdout();
        kesh_native_draw_labels_report();
        EXPECT_EQ(c.report, testing::internal::GetCapturedStdout()) << (c.value ? c.value : "unset");
    }
}

TEST_F(DrawLabels, ScreensPastTheSixteenthAreNotCounted) {
    setenv("KESH_DRAW_LABEL_CHECK", "1", 1);
    // Nothing labels this tile, so every check of it adds one packet and one unlabelled packet to
    // its screen.
    static TILE_1 tile;
    SetTile1(&tile);
    TermPrim(&tile);
    // Seventeen names: S0 to S15 take the sixteen places and S16 is left over.
    static const char *const names[] = {"S0", "S1", "S2", "S3", "S4", "S5", "S6", "S7", "S8",
                                        "S9", "S10", "S11", "S12", "S13", "S14", "S15", "S16"};
    for (const char *name : names) {
        kesh_native_draw_labels_check(name, &tile);
    }
    // The same name from another string is the same screen.
    const std::string again = "S3";
    kesh_native_draw_labels_check(again.c_str(), &tile);
    testing::internal::CaptureStdout();
    kesh_native_draw_labels_report();
    const std::string report = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, report.find("S15 1 packets")) << report;
    EXPECT_NE(std::string::npos, report.find("S3 2 packets, 2 without a label (the first was command 68)")) << report;
    EXPECT_EQ(std::string::npos, report.find("S16")) << report;
}
