// The queue of streamed package reads: sixteen wait oldest first, one is issued at a time into the disc
// buffer, a read that cannot start is tried again and then dropped.
#include "game/src/overlays/field/actors/resource_queue.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/actors/streamed_packages.h"
#include "tests/field_actors/resource_fixture.h"

#include <vector>

namespace {

using kesh::test::Bytes;

// Drives the read queue by requesting, issuing and clearing, then checks the queue's globals, the
// resource marked as loading, the disc buffer and the diagnostic. Packages are written to the
// fixture's synthetic disc folder before they are issued. A request only adds a number to the
// queue; issuing starts the read at the front, and a loading resource of -1 means that no read was
// started.
class ResourceQueue : public kesh::test::ActorResources {};

// Copies the used part of the global array, oldest first, so a test can compare the whole queue as
// one value.
std::vector<int32_t> queued() {
    return {g_field_resource_queue, g_field_resource_queue + g_field_resource_queue_count};
}

TEST_F(ResourceQueue, SixteenWaitAndTheSeventeenthIsRefused) {
    for (int32_t i = 0; i < kFieldResourceQueueSlots; ++i) {
        ASSERT_EQ(0, field_request_resource_read(900 + i)) << i;
    }
    // A request returns 0 when it is queued and 1 when it is refused. Numbers 900 to 915 fill the
    // sixteen slots, so 999 must leave both ends unchanged.
    EXPECT_EQ(1, field_request_resource_read(999));
    ASSERT_EQ(16u, queued().size());
    EXPECT_EQ(900, queued().front());
    EXPECT_EQ(915, queued().back());
    field_clear_resource_queue();
    EXPECT_TRUE(queued().empty());
    EXPECT_EQ(0, field_request_resource_read(999));
}

TEST_F(ResourceQueue, IssuingReadsTheOldestIntoTheDiscBufferAndMovesTheQueueUp) {
    const Bytes first = kesh::test::random_bytes(3000, 1);
    disc_.whole(kFieldFirstStreamedPackage, first);
    disc_.whole(kFieldFirstStreamedPackage + 1, Bytes(10, 7));

    field_issue_next_resource_read();
    EXPECT_EQ(-1, field_get_loading_resource()) << "nothing queued";
    EXPECT_TRUE(field_loaded_package().empty());

    ASSERT_EQ(0, field_request_resource_read(kFieldFirstStreamedPackage));
    ASSERT_EQ(0, field_request_resource_read(kFieldFirstStreamedPackage + 1));
    field_issue_next_resource_read();
    EXPECT_EQ(kFieldFirstStreamedPackage, field_get_loading_resource());
    EXPECT_EQ(std::vector<int32_t>{kFieldFirstStreamedPackage + 1}, queued());
    // The span points into the disc buffer itself, and its length is the file's 3000 bytes.
    const std::span<const uint8_t> package = field_loaded_package();
    EXPECT_EQ(g_field_cd_buffer, package.data());
    EXPECT_EQ(first, Bytes(package.begin(), package.end()));
}

TEST_F(ResourceQueue, AReadThatCannotStartIsTriedThreeTimesThenDropped) {
    struct Case {
        const char *name;
        Bytes file;  // of the first package; none: missing
    };
    const Case cases[] = {
        {"missing", {}},
        {"larger than the disc buffer's room", Bytes(kFieldCdBufferRoom + 1, 1)},
    };
    for (const Case &c : cases) {
        kesh::test::reset_field();
        std::filesystem::remove(disc_.path_of(kFieldFirstStreamedPackage));
        if (!c.file.empty()) {
            disc_.whole(kFieldFirstStreamedPackage, c.file);
        }
        disc_.whole(kFieldFirstStreamedPackage + 1, Bytes(10, 7));
        // The oversized file is one byte longer than the room and filled with 1, so copying it
        // whole would turn this 0xEE into 1.
        uint8_t *const past_room = g_field_cd_buffer + kFieldCdBufferRoom;
        *past_room = 0xEE;
        field_request_resource_read(kFieldFirstStreamedPackage);
        field_request_resource_read(kFieldFirstStreamedPackage + 1);
        // These are all the tries but the last; the issue after the loop is the one that drops the
        // package and records its number.
        for (int attempt = 1; attempt < kFieldReadTries; ++attempt) {
            field_issue_next_resource_read();
            EXPECT_EQ(2u, queued().size()) << c.name << ", try " << attempt << " keeps it queued";
            EXPECT_EQ(-1, field_get_loading_resource()) << c.name;
        }
        field_issue_next_resource_read();
        EXPECT_EQ(std::vector<int32_t>{kFieldFirstStreamedPackage + 1}, queued()) << c.name;
        EXPECT_EQ(FIELD_DIAG_RESOURCE_READ, g_game_diagnostic_code) << c.name;
        EXPECT_EQ(kFieldFirstStreamedPackage, g_game_diagnostic_arg0) << c.name;
        EXPECT_EQ(0xEE, *past_room) << c.name << ": nothing written past the room";
        // Dropping a package doesn't start its successor; that takes another issue call.
        field_issue_next_resource_read();
        EXPECT_EQ(kFieldFirstStreamedPackage + 1, field_get_loading_resource()) << c.name << ": the next one goes";
    }
}

}  // namespace
