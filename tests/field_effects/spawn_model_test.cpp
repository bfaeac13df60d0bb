// A burst with records placed on each of its records, and their follow-ups, against the Python model of
// the spawn and retirement steps (spawn_model.py beside this file).
#include "tests/field_effects/effect_fixture.h"

#include "tests/support/run_program.h"

#include <sstream>
#include <string>

namespace {

using kesh::test::EffectPartWriter;

// The part of the scenario: the model reads the same fields from the JSON below.
struct ModelPart {
    int divisions;
    int extent;  // a constant extent of up to 511
    int placement;
    int follow_ups = 0;
    int selectors = 0;
    int count = 0;
};

FieldObjectPart part_of(const ModelPart &m) {
    return EffectTest::plain_part(static_cast<uint32_t>(m.placement))
        .set("angular_divisions", m.divisions)
        .set_bits("scale_extent_flags", "extent_low", static_cast<uint32_t>(m.extent & 7))
        .set_bits("extent_value_mode", "extent_high", static_cast<uint32_t>(m.extent >> 3))
        .set_bits("spawn_flags", "follow_ups", static_cast<uint32_t>(m.follow_ups))
        .set("part_selectors", m.selectors)
        .set("effect_count", m.count)
        .part();
}

std::string json_of(const std::vector<ModelPart> &parts, int slot, const std::string &steps) {
    std::ostringstream out;
    out << "{\"slot\": " << slot << ", \"parts\": [";
    for (size_t i = 0; i < parts.size(); ++i) {
        const ModelPart &m = parts[i];
        out << (i ? ", " : "") << "{\"divisions\": " << m.divisions << ", \"extent\": " << m.extent
            << ", \"placement\": " << m.placement << ", \"follow_ups\": " << m.follow_ups
            << ", \"selectors\": " << m.selectors << ", \"count\": " << m.count << "}";
    }
    out << "], \"steps\": [" << steps << "]}";
    return out.str();
}

bool sibling_placement(int q) { return (q >= 20 && q <= 27) || (q >= 42 && q <= 49) || (q >= 55 && q <= 62); }

std::string report(const FieldActorSlot &slot, const std::vector<ModelPart> &parts) {
    std::ostringstream out;
    for (int i = 0; i < 259; ++i) {
        const FieldMotionRecord &r = g_field_effect_records[i];
        if (r.state == kFieldEffectFree) {
            continue;
        }
        const int reference = sibling_placement(parts[r.owner_part].placement) ? r.reference_index : -1;
        out << "record " << i << " part " << +r.owner_part << " reference " << reference << " heading "
            << r.heading << " pos " << r.x << " " << r.y << " " << r.z << "\n";
    }
    for (size_t p = 0; p < parts.size(); ++p) {
        out << "counters " << p << " active " << +slot.active_counts[0][p] << " spawned "
            << +slot.track_counters[0][p] << "\n";
    }
    return out.str();
}

TEST_F(EffectTest, ABurstWithRecordsPlacedOnItAndTheirFollowUpsMatchTheModel) {
    // Part 0 bursts four records in a fan; part 1 is placed on each of them and follows up with parts 2
    // (nibble 0) and 3 (nibble 2, three records at the global point) when it retires.
    const std::vector<ModelPart> parts = {
        {4, 40, 38},
        {2, 16, 20, 0b0101, 0x0302},
        {8, 0, 53},
        {8, 0, 53, 0, 0, 3},
    };
    std::vector<FieldObjectPart> written;
    for (const ModelPart &m : parts) {
        written.push_back(part_of(m));
    }
    FieldActorSlot &slot = slot_with(written);

    std::string steps = "[\"spawn\", 0], [\"spawn\", 0], [\"spawn\", 0], [\"spawn\", 0], [\"spawn\", 1]";
    for (int i = 0; i < 4; ++i) {
        field_spawn_actor_effect(&slot, 0, 0);
    }
    field_spawn_actor_effect(&slot, 1, 0);

    // Two of part 1's records move and retire.
    const struct {
        int record;
        int32_t x, y, z;
    } retirements[] = {{5, 3000, -2000, 700}, {7, -150, 90, 12}};
    for (const auto &r : retirements) {
        FieldMotionRecord &e = g_field_effect_records[r.record];
        ASSERT_EQ(e.owner_part, 1);
        e.x = r.x;
        e.y = r.y;
        e.z = r.z;
        e.height_or_retired_state = static_cast<int8_t>(kFieldEffectHidden);
        e.state = kFieldEffectFree;
        field_retire_effect(&e);
        steps += ", [\"retire\", " + std::to_string(r.record) + ", [" + std::to_string(r.x) + ", " +
                 std::to_string(r.y) + ", " + std::to_string(r.z) + "]]";
    }

    const std::string model = (kesh::test::source_dir() / "tests/field_effects/spawn_model.py").string();
    const auto expected = kesh::test::run_program("/usr/bin/python3", {model, json_of(parts, 3, steps)});
    ASSERT_EQ(expected.exit_status, 0) << expected.err;
    EXPECT_EQ(report(slot, parts), expected.out);
}

}  // namespace
