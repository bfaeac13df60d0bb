// Sprite frame animation over frame tables written by the kit: restarts, ticks with repeat counts and
// hold-at-end, the frame formats, sprite effects, and tables that lead outside their resource's bytes.
#include "game/src/main/game_diagnostic.h"
#include "game/src/overlays/field/actors/sprite_frames.h"
#include "game/src/overlays/field/actors/resource_entries.h"
#include "game/src/overlays/field/ui/dialog_screens.h"
#include "tests/support/field_fakes.h"
#include "tests/support/field_kit.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using kesh::test::Bytes;
using kesh::test::g_field_fakes;
using kesh::test::SpriteFrames;

// Serialises small frame tables, points resource entry 0 at the bytes, and steps an actor through
// restart and advance calls, comparing the frame index, timer, speed and image address with what
// the table says. The restart fills the actor's frame_data, while the tests store the frame that
// each advance returns. Sprite effects take their data as a start and end pair instead, and find
// through their owner slot and part what to do at the end. Tables that can't be followed must give
// a frame of 0 and set this status.
constexpr int32_t kDiagnosticStatus = 0x8001;

// Three images; animation 0 plays images 0, 1, 2 for 2, 1 and 1 ticks; animation 1 is one long frame.
SpriteFrames three_frames() {
    // A short entry is an image and its ticks; a long one adds a height and a speed, so animation
    // 1 shows image 1 for 3 ticks at height -4 and speed 9. The flag after the entries picks the
    // long form. Short entries take the table's default speed, here 5.
    SpriteFrames frames;
    frames.animations = {{{{0, 2}, {1, 1}, {2, 1}}, false}, {{{1, 3, -4, 9}}, true}};
    frames.images = {Bytes(8, 0xA0), Bytes(8, 0xA1), Bytes(8, 0xA2)};
    frames.default_speed = 5;
    return frames;
}

class SpriteFrameAnimation : public ::testing::Test {
protected:
    void SetUp() override {
        kesh::test::reset_field();
        actor_ = kesh::test::field_actor(0);
        use(three_frames());
    }

    // The frames become resource entry 0's data, in a buffer of exactly their size.
    void use(const SpriteFrames &frames) {
        // The kit's description is kept beside the bytes because image() asks it for the offsets.
        frames_ = frames;
        data_ = frames.bytes();
        // The entry holds raw pointers into data_, so whenever data_ is assigned again both ends
        // must be set again.
        g_field_resource_entries[0].start = data_.data();
        g_field_resource_entries[0].end = data_.data() + data_.size();
    }
    // Frames are compared as integers because frame_data carries a layout flag together with the
    // address.
    uintptr_t image(size_t n) const { return reinterpret_cast<uintptr_t>(data_.data() + frames_.image_offset(n)); }

    // The frame shown after each of `ticks` ticks from a restart.
    std::vector<int> play(int ticks) {
        // The restart already shows frame 0 and isn't recorded, so the first element is the frame
        // after one tick.
        field_restart_actor_animation(&actor_);
        std::vector<int> shown;
        for (int t = 0; t < ticks; ++t) {
            actor_.frame_data = field_advance_actor_animation_frame(&actor_);
            shown.push_back(actor_.animation_frame);
        }
        return shown;
    }

    FieldActor actor_{};
    SpriteFrames frames_;
    Bytes data_;
};

TEST_F(SpriteFrameAnimation, PlaysRepeatAndHoldTheLastFrameByTheirCountAndPlayOnce) {
    struct Case {
        const char *name;
        // Goes into animation_state, which drops by one each time the animation passes its end and
        // stays at 0 once there.
        uint16_t plays;
        bool play_once;
        std::vector<int> shown;
        uint16_t plays_left;
    };
    // Animation 0 lasts 2 + 1 + 1 = 4 ticks from a restart, so its end is passed on tick 4 and
    // again on tick 8. With 2 plays the count goes 2, 1, 0: tick 4 starts over and tick 8 holds
    // frame 2. With 0 plays, tick 4 already holds. A count of 250 is down to 248 after ten ticks.
    // Without play-once the count still runs down, but reaching 0 doesn't stop the loop.
    const Case cases[] = {
        {"twice, then held", 2, true, {0, 1, 2, 0, 0, 1, 2, 2, 2, 2}, 0},
        {"no plays: held at the end of the first", 0, true, {0, 1, 2, 2, 2, 2, 2, 2, 2, 2}, 0},
        {"without play-once it loops", 0, false, {0, 1, 2, 0, 0, 1, 2, 0, 0, 1}, 0},
        {"the count runs out and it loops on", 2, false, {0, 1, 2, 0, 0, 1, 2, 0, 0, 1}, 0},
        {"a large count keeps it playing", 250, true, {0, 1, 2, 0, 0, 1, 2, 0, 0, 1}, 248},
    };
    for (const Case &c : cases) {
        actor_ = kesh::test::field_actor(0);
        // The count is set before the restart, which leaves it alone.
        actor_.animation_state = c.plays;
        // The restart clears play-once; the command machine sets it after each step.
        field_restart_actor_animation(&actor_);
        actor_.control.set_play_once(c.play_once);
        std::vector<int> shown;
        for (int t = 0; t < 10; ++t) {
            actor_.frame_data = field_advance_actor_animation_frame(&actor_);
            shown.push_back(actor_.animation_frame);
        }
        EXPECT_EQ(c.shown, shown) << c.name;
        EXPECT_EQ(c.plays_left, actor_.animation_state) << c.name;
        EXPECT_EQ(image(static_cast<size_t>(shown.back())), actor_.frame_data) << c.name;
    }
}

TEST_F(SpriteFrameAnimation, HoldingStopsTheFrameWithOneTickAndNoSpeed) {
    // With no plays left, the four ticks show frames 0, 1, 2 and then 2 again, so the fourth is
    // the first held one. The table's default speed of 5 must be gone by then.
    actor_.animation_state = 0;
    field_restart_actor_animation(&actor_);
    actor_.control.set_play_once(true);
    for (int t = 0; t < 4; ++t) {
        actor_.frame_data = field_advance_actor_animation_frame(&actor_);
    }
    EXPECT_EQ(2, actor_.animation_frame);
    EXPECT_EQ(1, actor_.frame_timer);
    EXPECT_EQ(1, actor_.frame_ticks);
    EXPECT_EQ(0, actor_.speed_accumulator);
    EXPECT_EQ(image(2), actor_.frame_data);
}

TEST_F(SpriteFrameAnimation, AnAnimationPastTheCountFallsBackToTheFirstKeepingTheMirrorBit) {
    // The low bits pick the animation and 0x80 is the mirror bit. The table has two animations, so
    // 0x85 asks for number 5 and becomes 0x80, animation 0 still mirrored.
    actor_.animation = 0x80 | 5;
    field_restart_actor_animation(&actor_);
    EXPECT_EQ(0x80, actor_.animation);
    EXPECT_EQ(image(0), actor_.frame_data);
    // Number 2 equals the count and is the first one out of range. The advance makes the same
    // correction as the restart, and neither records a diagnostic.
    actor_.animation = 0x80 | 2;
    actor_.frame_data = field_advance_actor_animation_frame(&actor_);
    EXPECT_EQ(0x80, actor_.animation);
    EXPECT_EQ(0u, g_game_diagnostic_status);
}

TEST_F(SpriteFrameAnimation, AFrameOfNoTicksLastsOneOnAMapActor) {
    SpriteFrames frames = three_frames();
    frames.animations[0].frames = {{0, 0}, {1, 0}, {2, 3}};
    use(frames);
    // Frames 0 and 1 have zero ticks but count as one each: tick 1 moves to frame 1, tick 2 to
    // frame 2, which stays for its three ticks, and tick 5 wraps to frame 0.
    EXPECT_EQ((std::vector<int>{1, 2, 2, 2, 0}), play(5));
    // A restart with the animation stopped gives its first frame one tick as well.
    actor_.animation_active = 0;
    field_restart_actor_animation(&actor_);
    EXPECT_EQ(1, actor_.frame_timer);
}

TEST_F(SpriteFrameAnimation, TheFormatByteGivesTheImageLayoutAndTheDefaultSpeed) {
    struct Case {
        uint8_t format_byte;
        bool layout_16bit;
        int8_t default_speed;
    };
    // Bit 0 of the format byte selects the 16-bit layout and bits 1 to 6 hold the default speed.
    // So 0x0A gives speed 5 without the flag, and 0x7F gives 63 with it. In 0x81 only bit 0 and
    // the top bit are set, and the top bit adds nothing to the speed, which stays 0.
    for (const Case &c : {Case{0x81, true, 0}, Case{0x0A, false, 5}, Case{0x7F, true, 63}}) {
        SpriteFrames frames = three_frames();
        frames.format = c.format_byte;
        use(frames);
        actor_ = kesh::test::field_actor(0);
        field_restart_actor_animation(&actor_);
        // The layout travels inside the frame value: the flag is combined with the image's
        // address, so a reader must separate the two.
        EXPECT_EQ(c.layout_16bit ? image(0) | FieldActor::kFrame16Bit : image(0), actor_.frame_data) << int{c.format_byte};
        EXPECT_EQ(c.default_speed, actor_.speed_accumulator) << int{c.format_byte};
        EXPECT_EQ(0, actor_.height) << int{c.format_byte};
    }
}

TEST_F(SpriteFrameAnimation, LongEntriesCarryHeightSpeedAndTheNextFramesHeight) {
    SpriteFrames frames = three_frames();
    // Each entry is image, ticks, height, speed. The restart shows entry 0 with height -2 and
    // speed 10, and already holds entry 1's height, -6, as the next one.
    frames.animations[0] = {{{0, 1, -2, 10}, {1, 1, -6, 20}, {2, 1, -9, 30}}, true};
    use(frames);
    field_restart_actor_animation(&actor_);
    EXPECT_EQ((std::vector<int>{-2, 10, -6}), (std::vector<int>{actor_.height, actor_.speed_accumulator,
                                                                static_cast<int8_t>(actor_.next_height)}));
    actor_.frame_data = field_advance_actor_animation_frame(&actor_);
    actor_.frame_data = field_advance_actor_animation_frame(&actor_);
    // On the last frame the next height is the frame's own.
    EXPECT_EQ((std::vector<int>{2, -9, 30, -9}),
              (std::vector<int>{actor_.animation_frame, actor_.height, actor_.speed_accumulator,
                                static_cast<int8_t>(actor_.next_height)}));

    // The reverse restart begins at the last frame, 2, and sets play-once itself, where the
    // forward restart clears it. Its next height is 0, not a neighbouring frame's.
    field_restart_actor_animation_reverse(&actor_);
    EXPECT_TRUE(actor_.control.play_once());
    EXPECT_EQ(2, actor_.animation_frame);
    EXPECT_EQ(0, actor_.next_height);
    EXPECT_EQ(image(2), actor_.frame_data);
}

TEST_F(SpriteFrameAnimation, TheNextAnimationsFrameCount) {
    // The mirror bit is ignored, so 0x80 is animation 0 and the count is that of animation 1, one
    // frame. Animation 1 is the last, so nothing follows it and the count is 0.
    actor_.animation = 0x80;
    EXPECT_EQ(1, field_get_next_animation_frame_count(&actor_));
    actor_.animation = 1;
    EXPECT_EQ(0, field_get_next_animation_frame_count(&actor_));
}

TEST_F(SpriteFrameAnimation, ASpriteEffectEndsWithItsFramesOnlyWhenItsPartSaysSo) {
    FieldObjectPart parts[2] = {kesh::test::field_object_part(), kesh::test::field_object_part()};
    parts[1].behavior_flags = 0x10;  // end mode 1
    // The records below name slot 5 as their owner, and the slot points at the local parts, so it
    // may only be used while this test runs.
    FieldActorSlot &slot = g_field_actor_slots[5];
    slot.parts = parts;
    slot.part_count = 2;
    const FieldSpriteData data = {data_.data(), data_.data() + data_.size()};
    struct Case {
        uint8_t part;
        std::vector<uintptr_t> shown;
        size_t retired;
    };
    // Both parts see image 0 on the first tick, since that frame lasts two, then images 1 and 2.
    // On the fourth tick part 0 gives a null frame and retires the effect once, while part 1
    // starts over at image 0.
    const Case cases[] = {
        {0, {image(0), image(1), image(2), 0}, 1},
        {1, {image(0), image(1), image(2), image(0), image(0)}, 0},
    };
    for (const Case &c : cases) {
        // The fakes keep every recorded call, so they are emptied for the retire count to belong
        // to this case alone.
        g_field_fakes.calls.clear();
        FieldActor record = kesh::test::field_actor(0);
        record.owner_slot = 5;
        record.owner_part = c.part;
        record.frame_data = field_begin_actor_animation_forward(&record, data);
        std::vector<uintptr_t> shown;
        for (size_t t = 0; t < c.shown.size(); ++t) {
            shown.push_back(field_advance_actor_part_animation_frame(&record, data));
        }
        EXPECT_EQ(c.shown, shown) << int{c.part};
        EXPECT_EQ(c.retired, g_field_fakes.named("field_retire_effect").size()) << int{c.part};
    }
    // While a modal layer holds the field an effect's frame stands still.
    FieldActor record = kesh::test::field_actor(0);
    record.owner_slot = 5;
    record.frame_data = field_begin_actor_animation_forward(&record, data);
    g_field_modal_state = 1;
    // Four ticks would outlast frame 0's two, so a timer still at 2 shows that none of them was
    // counted.
    for (int t = 0; t < 4; ++t) {
        EXPECT_EQ(image(0), field_advance_actor_part_animation_frame(&record, data));
    }
    EXPECT_EQ(2, record.frame_timer);
}

// A table that leads outside its resource's bytes gives a null frame and one diagnostic, and nothing is
// read outside the data (the buffer is exactly the data's size, for the address sanitizer to see).
TEST_F(SpriteFrameAnimation, TablesThatLeadOutsideTheirDataGiveANullFrame) {
    struct Case {
        const char *name;
        // Alters the description before it is serialised, while cut shortens the finished bytes.
        // Either may be null.
        std::function<void(SpriteFrames &)> change;
        std::function<void(Bytes &)> cut;
    };
    const Case cases[] = {
        {"a data shorter than the head", nullptr, [](Bytes &b) { b.resize(5); }},
        {"an animation offset past the data", [](SpriteFrames &f) { f.animation_offsets[0] = 0x7FF0; }, nullptr},
        {"an offset table past the data", [](SpriteFrames &f) { f.count = 200; }, [](Bytes &b) { b.resize(12); }},
        {"entries past the data", [](SpriteFrames &f) { f.animation_offsets[0] = 0x8000 | 0x40; },
         [](Bytes &b) { b.resize(0x44); }},
        {"a directory past the data", [](SpriteFrames &f) { f.directory = 0x4000; }, nullptr},
        {"an image past the directory", [](SpriteFrames &f) { f.animations[0].frames[0].image = 9; }, nullptr},
        {"an image offset past the data", nullptr, [](Bytes &b) { b.resize(b.size() - 24); }},
        {"an animation of no frames", [](SpriteFrames &f) { f.animations[0].frames.clear(); }, nullptr},
    };
    for (const Case &c : cases) {
        kesh::test::reset_field();
        SpriteFrames frames = three_frames();
        if (c.change) {
            c.change(frames);
        }
        frames_ = frames;
        Bytes bytes = frames.bytes();
        if (c.cut) {
            c.cut(bytes);
        }
        data_ = bytes;
        // The entry is set by hand because use() would serialise the frames again and lose the
        // cut.
        g_field_resource_entries[0].start = data_.data();
        g_field_resource_entries[0].end = data_.data() + data_.size();
        actor_ = kesh::test::field_actor(0);
        field_restart_actor_animation(&actor_);
        EXPECT_EQ(0u, actor_.frame_data) << c.name;
        EXPECT_EQ(kDiagnosticStatus, g_game_diagnostic_status) << c.name;
        EXPECT_EQ(FIELD_DIAG_SPRITE_FRAME_DATA, g_game_diagnostic_code) << c.name;
        // The restart has just set this same status, so it is cleared to show that the advance
        // reports the fault by itself.
        g_game_diagnostic_status = 0;
        EXPECT_EQ(0u, field_advance_actor_animation_frame(&actor_)) << c.name;
        EXPECT_EQ(kDiagnosticStatus, g_game_diagnostic_status) << c.name;
    }
    // Nothing to read: an entry past the 13, an entry without data, an end before the start.
    kesh::test::reset_field();
    actor_ = kesh::test::field_actor(0);
    // Valid entries are 0 to 12, so 13 is the first index past them.
    actor_.resource_index = 13;
    EXPECT_EQ(0u, field_advance_actor_animation_frame(&actor_));
    actor_.resource_index = 1;
    EXPECT_EQ(0u, field_advance_actor_animation_frame(&actor_));
    // The end lies 8 bytes before the start, which must count as no data and not as a huge length.
    g_field_resource_entries[1].start = data_.data() + 8;
    g_field_resource_entries[1].end = data_.data();
    EXPECT_EQ(0u, field_advance_actor_animation_frame(&actor_));
    EXPECT_EQ(0u, field_begin_actor_animation_forward(&actor_, field_builtin_sprite_data()));
}

}  // namespace
