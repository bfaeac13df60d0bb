// The diagnostic record: four 16-bit words, and the last error status kept only for error statuses.
#include "game/src/main/game_diagnostic.h"
#include "game/src/main/resident_globals.h"

#include <gtest/gtest.h>

namespace {

TEST(GameDiagnostic, ErrorStatusesAreAlsoKeptAsTheLastError) {
    struct Case {
        int32_t status, code, arg0, arg1;
        uint16_t words[4];
        uint16_t last_error;
    };
    const Case cases[] = {
        {0x8001, 1, 7, -1, {0x8001, 1, 7, 0xFFFF}, 0x8001},
        {0x74, 3, 4, 5, {0x74, 3, 4, 5}, 0x1111},  // no error: the last error stays
        {0x18003, 0x12345, 0x10000, 2, {0x8003, 0x2345, 0, 2}, 0x8003},
        {0x10074, 0, 0, 0, {0x74, 0, 0, 0}, 0x1111},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status);
        g_last_error_status = 0x1111;
        record_game_diagnostic(c.status, c.code, c.arg0, c.arg1);
        EXPECT_EQ(c.words[0], g_game_diagnostic_status);
        EXPECT_EQ(c.words[1], g_game_diagnostic_code);
        EXPECT_EQ(c.words[2], g_game_diagnostic_arg0);
        EXPECT_EQ(c.words[3], g_game_diagnostic_arg1);
        EXPECT_EQ(c.last_error, g_last_error_status);
    }
}

}  // namespace
