// Streamed animations: a package read from the disc folder through the read queue into a reserved slot,
// its binding's states from the start to the release, the refusals, a package without parts, and a read the
// queue dropped.
#include "game/src/overlays/field/actors/resource_queue.h"
#include "game/src/overlays/field/actors/streamed_packages.h"
#include "game/src/overlays/field/runtime/block_heap.h"
#include "src/cd/cdrom.h"
#include "src/core/arena.h"
#include "src/core/little_endian.h"
#include "tests/field_animation/slot_fixture.h"
#include "tests/support/actor_packages.h"
#include "tests/support/synthetic_disc.h"
#include "tests/support/temp_dir.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

using kesh::test::Bytes;
using kesh::test::curve;
using kesh::test::curve_segment;
using kesh::test::g_field_fakes;
using kesh::test::StreamedPackage;

// Gives the competing read a place to write. The bytes delivered so far are the offset, so each
// piece lands behind the one before it.
uint8_t *sink(int32_t delivered, uint32_t) { return kesh_native_arena_place(0x80100000) + delivered; }

// The tags of the heap's blocks in use, along its walk.
std::vector<uint32_t> heap_tags() {
    std::vector<uint32_t> out;
    // A block is a header of 4 bytes followed by its data, so a block of 16 bytes puts the next
    // header 20 bytes further on. The walk trusts the sizes and ends only at the end header, so
    // the heap has to be set up before this is called.
    for (const uint8_t *at = g_field_actor_heap;;) {
        const FieldBlockHeader h{kesh::le::read_u32(at)};
        if (h.end()) {
            return out;
        }
        if (h.in_use()) {
            out.push_back(h.tag());
        }
        at += 4 + h.size();
    }
}

// The tests write package files into a temporary disc folder, start an animation and then drive
// two things by turns: the poll, which issues reads and picks up finished ones, and the disc
// layer, which delivers data only when it is serviced. A binding follows one animation from its
// start to its release. The blocks it takes from the heap carry the owner's number as their tag,
// so a count by tag shows what is still held.
class StreamedAnimations : public kesh::test::AnimationSlots {
protected:
    void SetUp() override {
        AnimationSlots::SetUp();
        // The folder has to be known before the disc layer is started and used.
        ASSERT_EQ(0, kesh_native_cd_set_disc_root(folder_.str().c_str()));
        cdrom_init();
        field_reset_actor_resources();
    }
    // Runs before the members are destroyed, so the disc layer is stopped while its folder still
    // exists.
    void TearDown() override { cdrom_stop(); }

    // A package of two parts and three curves whose long definition lasts `duration` frames.
    static StreamedPackage package(uint16_t duration) {
        StreamedPackage p;
        // Curve 0 stays at 0, curve 1 climbs to 90 over 9 frames, and curve 2 stays at 7. The
        // different values tell the curves apart after loading.
        const kesh::test::CurveBytes c = kesh::test::curve_bytes(
            {curve(0, 0, {}), curve(0, 90, {curve_segment(9, 32)}), curve(7, 7, {})});
        p.curves = c.curves;
        p.segments = c.segments;
        p.parts = {kesh::test::object_part(10), kesh::test::object_part(90)};
        for (Bytes &part : p.parts) {
            part[11] = FieldObjectPart::kSpawnsNothing;  // effect_kind
        }
        FieldAnimationDef d = kesh::test::plain_definition(duration);
        // The definition goes into the package as raw bytes, so its layout in the file is that of
        // the structure in memory.
        p.definition.resize(sizeof d);
        std::memcpy(p.definition.data(), &d, sizeof d);
        return p;
    }

    // The order of these two members matters: the disc is built from the folder's path, and it is
    // destroyed before the folder.
    kesh::test::TempDir folder_;
    kesh::test::SyntheticDisc disc_{folder_.path()};
};

TEST_F(StreamedAnimations, APackageReadTwoFramesAfterItsIssueRunsAndReleasesItsBinding) {
    disc_.whole(kFieldFirstStreamedPackage + 1, package(6).bytes());
    disc_.whole(kFieldFirstStreamedPackage + 2, Bytes(3000, 9));
    // A reference, so every later read of the state sees the live binding. The states collected on
    // the way are compared as one list at the end.
    const FieldActorBinding &binding = g_field_actor_bindings[1];
    std::vector<int32_t> states = {binding.state};

    ASSERT_EQ(1, field_start_streamed_animation(1, 1));
    states.push_back(binding.state);
    EXPECT_EQ(kFieldFirstStreamedPackage + 1, binding.load_id);
    const int32_t slot_index = binding.slot;
    ASSERT_EQ(0, slot_index) << "the first free pool slot";
    FieldActorSlot &slot = g_field_actor_slots[slot_index];
    EXPECT_EQ(1, slot.active);
    // The same question with 1 and 0 as the second argument: only 1 takes the owner's binding into
    // account.
    EXPECT_EQ(-1, field_find_free_actor_slot(1, 1)) << "the owner's binding is busy";
    EXPECT_EQ(1, field_find_free_actor_slot(1, 0)) << "the reserved slot is skipped";
    EXPECT_EQ(0, field_start_streamed_animation(1, 2)) << "a second start for the owner";

    // Another read pending in the disc layer holds ours back until the disc is serviced.
    ASSERT_GT(cdrom_queue_read_with_callback(kFieldFirstStreamedPackage + 2, sink), 0);
    field_poll_streamed_animations();
    EXPECT_EQ(kFieldFirstStreamedPackage + 1, field_get_loading_resource()) << "issued";
    // Polling alone does not finish the read, so the binding stays in its loading state until the
    // loop below services the disc.
    for (int frame = 1; frame <= 2; ++frame) {
        field_poll_streamed_animations();
        EXPECT_EQ(FieldActorBinding::kLoading, binding.state) << frame;
    }
    // Runs the disc layer until neither the other read nor the package is left.
    while (cdrom_process_state() != 0) {
    }
    field_poll_streamed_animations();
    states.push_back(binding.state);
    ASSERT_EQ(2, slot.part_count);
    EXPECT_EQ(1, slot.owner_object_index);
    EXPECT_EQ(1u, slot.status.flags() & FieldActorSlotStatus::kStreamedBit);
    EXPECT_EQ(6, slot.duration);
    // Curve 1 rises 90 / 9 = 10 a frame, so frame 3 gives 30. This shows that the curves and
    // segments were found at the right places in the package.
    EXPECT_EQ(30, field_evaluate_parameter_track_at_time(&slot, 1, 3));
    EXPECT_EQ(7, field_evaluate_parameter_track_at_time(&slot, 2, 0));
    EXPECT_EQ(0, field_evaluate_parameter_track_at_time(&slot, 3, 0)) << "the package holds three curves";
    EXPECT_TRUE(std::ranges::count(heap_tags(), 1u) > 0);

    field_start_actor_animation(slot_index, 2, std::vector<int32_t>{3, 4}.data());
    EXPECT_EQ(2, slot.target_count);
    int updates = 0;
    // The limit of 20 keeps a slot that never ends from hanging the test.
    while (slot.active != 0 && updates < 20) {
        field_update_actor_animations();
        ++updates;
    }
    EXPECT_EQ(7, updates) << "six frames, then the end";
    states.push_back(binding.state);
    EXPECT_EQ((std::vector<int32_t>{0, 1, 2, 0}), states);
    // The end of the animation has to give back the memory as well as the binding, since the
    // owner's next package needs both.
    EXPECT_EQ(0, std::ranges::count(heap_tags(), 1u)) << "the owner's blocks are free";
    EXPECT_EQ(1u, g_field_fakes.named("field_release_sfx_group").size());
}

TEST_F(StreamedAnimations, AStartIsRefusedWithoutReservingAnything) {
    struct Case {
        const char *name;
        std::function<void()> setup;
    };
    // Owner 5 uses binding 2, which is why the second row marks that one as busy. The last two
    // rows use up the pool slots and the read queue, the latter with a different resource number
    // for each place.
    const Case cases[] = {
        {"a party reload is pending", [] { g_field_fakes.reload_pending = 1; }},
        {"the owner's binding is busy", [] { g_field_actor_bindings[2].state = FieldActorBinding::kLoaded; }},
        {"no pool slot is free",
         [] {
             for (int i = 0; i < kFieldPoolSlots; ++i) {
                 g_field_actor_slots[i].active = 1;
             }
         }},
        {"the read queue is full",
         [] {
             for (int i = 0; i < kFieldResourceQueueSlots; ++i) {
                 field_request_resource_read(900 + i);
             }
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both resets come before the setup, so each row has exactly one reason for a refusal.
        kesh::test::reset_field();
        field_reset_actor_resources();
        c.setup();
        // A copy taken after the setup. Some rows start with a busy binding or an active slot, so
        // the check is that nothing changed and not that everything is 0.
        const FieldActorBinding before = g_field_actor_bindings[2];
        const uint8_t active_before = g_field_actor_slots[0].active;
        EXPECT_EQ(0, field_start_streamed_animation(5, 0));
        EXPECT_EQ(before.state, g_field_actor_bindings[2].state);
        EXPECT_EQ(active_before, g_field_actor_slots[0].active);
    }
}

TEST_F(StreamedAnimations, APackageWithoutPartsFreesItsSlotAndBinding) {
    StreamedPackage empty = package(6);
    empty.parts.clear();
    disc_.whole(kFieldFirstStreamedPackage, empty.bytes());
    ASSERT_EQ(1, field_start_streamed_animation(0, 0));
    // Each round polls and then lets the disc finish, so a read issued in one round is ready for
    // the poll of the next.
    for (int frame = 0; frame < 3; ++frame) {
        field_poll_streamed_animations();
        while (cdrom_process_state() != 0) {
        }
    }
    EXPECT_EQ(FieldActorBinding::kFree, g_field_actor_bindings[0].state);
    EXPECT_EQ(0, g_field_actor_slots[0].active);
    // The owner is object 0, so its blocks have the tag 0.
    EXPECT_EQ(0, std::ranges::count(heap_tags(), 0u));
}

TEST_F(StreamedAnimations, ABindingWhoseReadWasDroppedIsReleased) {
    // No file for the package: the queue tries the read three times, then drops it.
    ASSERT_EQ(1, field_start_streamed_animation(7, 2));
    // Three polls are used up by the failing tries, and the rest leave time for the binding to
    // notice that its read is gone.
    for (int frame = 0; frame < 5; ++frame) {
        field_poll_streamed_animations();
    }
    EXPECT_EQ(FieldActorBinding::kFree, g_field_actor_bindings[2].state);
    EXPECT_EQ(0, g_field_actor_slots[0].active);
    // A new start succeeds only if the binding, the slot and the place in the queue were all given
    // back.
    EXPECT_EQ(1, field_start_streamed_animation(7, 2)) << "the owner may start another";
}

}  // namespace
