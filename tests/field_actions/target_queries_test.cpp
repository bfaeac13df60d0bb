// Which objects an action reaches: the six filters at their edges and against a Python model of them on
// random layouts, and the candidates an action's side gives, with the objects that cannot be hit passed over.
#include "tests/field_actions/actions_fixture.h"

#include "game/src/main/game_diagnostic.h"
#include "tests/support/run_program.h"

#include <random>
#include <sstream>

namespace kesh::test {
namespace {

// Checks the six filters at chosen edges, then over random layouts against a Python model, and
// last the collection that picks a filter through g_field_target_filters and passes over objects
// by side and state. The order of this table matters: the tests address filters by index, and the
// model returns its answers in blocks of the same order. The tests write straight into the shared
// actor and object tables, so positions are set with place before single fields are changed.
constexpr FieldTargetFilter kFilters[] = {field_actor_within_distance,  field_actor_within_ring,
                                          field_actor_faces_target,     field_actor_within_box,
                                          field_actor_near_ground_effect_points,
                                          field_actor_near_first_ground_effect_point};

class TargetQueries : public ActionTest {};

TEST_F(TargetQueries, EachFilterDecidesAtItsEdge) {
    struct Case {
        const char *what;
        FieldTargetFilter filter;
        int32_t dx, dz;  // record units from the source
        int32_t radius;
        bool mirrored;
        int32_t inside;
    };
    // The facing rows differ by angle: 96 over 100 is about 43.8 degrees and passes, 104 over 100
    // is about 46.1 and fails. The box rows use raw record units: with radius 2 the last x inside
    // is 512, which is 2 * 256, while z reaches 8192.
    const Case cases[] = {
        {"a candidate exactly at the radius is outside", field_actor_within_distance, 40 * kUnit, 0, 40, false, 0},
        {"just inside the radius", field_actor_within_distance, 39 * kUnit, 0, 40, false, 1},
        {"the ring leaves out 64", field_actor_within_ring, 64 * kUnit, 0, 100, false, 0},
        {"the ring takes 72", field_actor_within_ring, 72 * kUnit, 0, 100, false, 1},
        {"the ring stops below radius + 64", field_actor_within_ring, 160 * kUnit, 0, 96, false, 0},
        {"the ring takes 152 of radius 96", field_actor_within_ring, 152 * kUnit, 0, 96, false, 1},
        {"box: x 512 across with radius 2", field_actor_within_box, 512, 8192, 2, false, 1},
        {"box: x -512", field_actor_within_box, -512, -8192, 2, false, 1},
        {"box: x 513 is outside", field_actor_within_box, 513, 0, 2, false, 0},
        {"box: z 8193 is outside", field_actor_within_box, 0, 8193, 2, false, 0},
        {"facing right: 44 degrees up the screen", field_actor_faces_target, 100 * kUnit, 96 * kUnit, 100, true, 1},
        {"facing right: 46 degrees", field_actor_faces_target, 100 * kUnit, 104 * kUnit, 100, true, 0},
        {"facing left: the candidate behind", field_actor_faces_target, 100 * kUnit, 0, 100, false, 0},
        {"facing left: the candidate ahead", field_actor_faces_target, -100 * kUnit, 10 * kUnit, 100, false, 1},
    };
    for (const Case &c : cases) {
        place(0, 100, 100);
        place(3, 0, 0);
        // The offset is taken from the source's stored position, so the row's dx and dz hold
        // exactly, whatever coordinates place gave object 3.
        g_field_actors[3].x = g_field_actors[0].x + c.dx;
        g_field_actors[3].z = g_field_actors[0].z + c.dz;
        g_field_actors[0].animation = c.mirrored ? FieldActor::kMirroredBit : 0;
        EXPECT_EQ(c.inside, c.filter(&g_field_actors[0], &g_field_actors[3], c.radius)) << c.what;
    }
    // An absent candidate is never inside, except for the facing filter, which does not look.
    place(0, 100, 100);
    // Ten to the right of a source facing right: well inside the radius of 100 and straight ahead,
    // so for the distance filter it is the absence that turns the answer to 0.
    place(3, 110, 100);
    g_field_actors[0].animation = FieldActor::kMirroredBit;
    g_field_actors[3].presence = FieldActor::kAbsent;
    for (int f = 0; f < 6; ++f) {
        EXPECT_EQ(f == 2 ? 1 : 0, kFilters[f](&g_field_actors[0], &g_field_actors[3], 100)) << "filter " << f;
    }
}

// Random layouts of 12 candidates around a source, each filter's answers against the model's, away from the
// edges where the console's table roots and arc tangents round.
TEST_F(TargetQueries, TheFiltersAgreeWithTheModelOnRandomLayouts) {
    // The fixed seed gives the same generator output on every run, though the distributions may
    // map it differently from one standard library to another.
    std::mt19937 rng(95);
    int compared = 0;
    for (int layout = 0; layout < 12; ++layout) {
        // Offsets reach 150 units while the radius stays between 10 and 120, so candidates can
        // fall on either side of it.
        std::uniform_int_distribution<int32_t> spread(-150 * kUnit, 150 * kUnit);
        std::uniform_int_distribution<int32_t> height(-20 * kUnit, 0);
        std::uniform_int_distribution<int32_t> radius_of(10, 120);
        std::uniform_int_distribution<int32_t> point(-60, 60);
        place(0, 400, 400);
        const int32_t radius = radius_of(rng);
        const bool mirrored = layout % 2 == 0;
        g_field_actors[0].animation = mirrored ? FieldActor::kMirroredBit : 0;
        for (Vec2s &p : g_field_object_states[0].ground_effect_points) {
            p = {static_cast<int16_t>(point(rng)), static_cast<int16_t>(point(rng))};
        }
        std::ostringstream spec;
        const FieldActor &s = g_field_actors[0];
        spec << "{\"source\": [" << s.x << ", " << s.y << ", " << s.z << ", " << (mirrored ? 1 : 0)
             << "], \"radius\": " << radius << ", \"points\": [";
        for (int k = 0; k < 3; ++k) {
            const Vec2s &p = g_field_object_states[0].ground_effect_points[k];
            spec << (k ? ", " : "") << "[" << p.x << ", " << p.y << "]";
        }
        spec << "], \"candidates\": [";
        // Index 0 is the source, so the candidates start at 1 and the model's lists are one
        // shorter than the actor table.
        for (int i = 1; i < kFieldActors; ++i) {
            place(i, 0, 0);
            g_field_actors[i].x = s.x + spread(rng);
            g_field_actors[i].y = height(rng);
            g_field_actors[i].z = s.z + spread(rng);
            spec << (i > 1 ? ", " : "") << "[" << g_field_actors[i].x << ", " << g_field_actors[i].y << ", "
                 << g_field_actors[i].z << "]";
        }
        spec << "]}";
        const std::vector<int32_t> expected =
            model_numbers(KESH_PYTHON3, "tests/field_actions/targets_model.py", spec.str());
        // Fatal on purpose: the loops below index this vector, and a short answer from the model
        // would be read past its end. Six filters times 12 candidates make 72 numbers.
        ASSERT_EQ(6u * (kFieldActors - 1), expected.size());
        for (int f = 0; f < 6; ++f) {
            for (int i = 1; i < kFieldActors; ++i) {
                // One block of 12 a filter: filter 2, candidate 5 is at 2 * 12 + 4 = 28.
                const int32_t want = expected[f * (kFieldActors - 1) + (i - 1)];
                // The model answers 2 where a candidate lies too near an edge to compare.
                if (want == 2) {
                    continue;
                }
                ++compared;
                EXPECT_EQ(want, kFilters[f](&g_field_actors[0], &g_field_actors[i], radius))
                    << "layout " << layout << ", filter " << f << ", candidate " << i;
            }
        }
    }
    // The layouts give 12 * 72 = 864 pairs, so at most 63 may be skipped; a model that answered 2
    // too freely would fail here.
    EXPECT_GT(compared, 800);
}

class Collection : public ActionTest {
public:
    void SetUp() override {
        ActionTest::SetUp();
        // Only entry 0 gets a function; the test of filter byte 3 relies on the others being null.
        std::fill(std::begin(g_field_target_filters), std::end(g_field_target_filters), nullptr);
        g_field_target_filters[0] = field_actor_within_distance;
        action_.flags = 0;  // filter 0, the other side
        for (int i = 0; i < kFieldActors; ++i) {
            // The objects stand at x 100 to 112, so none is near the default radius of 200 and
            // only side and state decide who is collected.
            place(i, 100 + i, 100);
        }
    }

    std::vector<int> collect(int source, int group = 0, int32_t radius = 200) {
        uint8_t out[kFieldActors] = {};
        const int32_t n = field_collect_action_targets(source, &action_, group, radius, out);
        // Pointers cannot become ints, so the braces select the range constructor and copy the
        // first n bytes.
        return {out, out + n};
    }

    FieldActionSlot action_{};
};

TEST_F(Collection, AnActionsSideAndTheObjectsThatCannotBeHit) {
    EXPECT_EQ((std::vector<int>{3, 4, 5, 6, 7, 8, 9, 10, 11, 12}), collect(0)) << "the party strikes the others";
    EXPECT_EQ((std::vector<int>{0, 2}), collect(1, 1)) << "its own side, without itself";
    EXPECT_EQ((std::vector<int>{0, 1, 2}), collect(5)) << "a monster strikes the party";
    g_field_duel_mode = 1;
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}), collect(0)) << "a duel reaches both sides";
    g_field_duel_mode = 0;

    // Objects 3 to 11 are each given a different reason to be passed over, so the empty result
    // below proves every one of them sufficient. An object that failed to be excluded would show
    // up by its index.
    g_field_actors[3].presence = FieldActor::kAbsent;
    g_field_object_states[4].current_hp.word = 0;
    g_field_object_states[5].contact.set_no_hit_test(true);
    g_field_object_states[6].group.set_group(2);
    g_field_actors[7].command = FIELD_ACTOR_COMMAND_TECHNIQUE;
    g_field_object_states[8].flags = 0x0080;
    g_field_object_states[9].collision = {0, 0};
    g_field_object_states[10].movement.set_invulnerable(true);
    g_field_object_states[11].contact.set_targeted(true);
    // Object 12 owns the shared binding while it plays: passed over until its action is pending.
    g_field_actor_bindings[2] = {FieldActorBinding::kLoaded, 0, 0, 12, 40};
    EXPECT_EQ((std::vector<int>{}), collect(0));
    // Nothing else changes between the two calls, so object 12's return is due to this flag alone.
    g_field_object_states[12].contact.set_action_pending(true);
    EXPECT_EQ((std::vector<int>{12}), collect(0)) << "a bound object whose action is pending stays a candidate";
}

// Filter bytes past the table, and an entry the unit decode refused, collect nothing, with one diagnostic a
// run; groups 2 and 3 are not defined and collect nothing.
TEST_F(Collection, AFilterByteNamingNoFilterCollectsNothing) {
    // The report comes once a run, so this part holds only if no earlier call in the same process
    // has raised it.
    g_game_diagnostic_code = 0;
    action_.flags = 7;
    EXPECT_TRUE(collect(0).empty());
    EXPECT_EQ(FIELD_DIAG_TARGET_FILTER, g_game_diagnostic_code);
    EXPECT_EQ(7, g_game_diagnostic_arg0);
    // Cleared again so that a second report, from byte 200 or from the null entry 3, would be seen
    // in the last check.
    g_game_diagnostic_code = 0;
    action_.flags = 200;
    EXPECT_TRUE(collect(0).empty());
    action_.flags = 3;  // refused at the unit decode: no function
    EXPECT_TRUE(collect(0).empty());
    EXPECT_EQ(0, g_game_diagnostic_code) << "once a run";
    action_.flags = 0;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(collect(0, 2).empty());
    EXPECT_TRUE(collect(0, 3).empty());
    const std::string lines = testing::internal::GetCapturedStderr();
    // Equal first and last positions mean the text occurs at most once. Both are npos when it is
    // missing, so the next check is needed to prove it was printed.
    EXPECT_EQ(lines.find("group mode 2/3"), lines.rfind("group mode 2/3")) << lines;
    EXPECT_NE(std::string::npos, lines.find("field_collect_action_targets: group mode 2/3")) << lines;
    // A valid byte and group still collect objects 3 to 12 after the refused calls.
    EXPECT_EQ(10u, collect(0).size());
}

}  // namespace
}  // namespace kesh::test
