#pragma once
// Tests over the platform pads: SDL's gamepad subsystem runs for each test, with the pads started over it
// (PadInit) and no host table, and goes down afterwards, so that every test starts with no gamepad open.
// Gamepads a test attaches are picked up by the next poll's event pass, as in the game.

#include "psrt/pad_buffers.h"
#include "psrt/platform.h"
#include "psrt/platform_pads.h"

#include <SDL3/SDL_init.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace kesh::test {

using PadReplyBytes = std::array<uint8_t, PSRT_PAD_REPLY_BYTES>;

class PlatformPadsTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_GAMEPAD)) << SDL_GetError();
        MyPadInit();
    }
    void TearDown() override {
        Psrt_SetHostHooks(nullptr);
        for (int port = 0; port < 2; ++port) {
            Psrt_PadsSetKind(port, 0, PSRT_CTRL_DIGITAL_PAD);
        }
        SDL_QuitSubSystem(SDL_INIT_GAMEPAD);
    }

    // Both ports' replies after one poll.
    static std::array<PadReplyBytes, 2> Poll() {
        Psrt_PadsPoll();
        std::array<PadReplyBytes, 2> replies{};
        for (int port = 0; port < 2; ++port) {
            Psrt_PadsGet(port, replies[port].data(), PSRT_PAD_REPLY_BYTES);
        }
        return replies;
    }
    // The console buttons a reply holds pressed (bit n = button n).
    static uint16_t Pressed(const PadReplyBytes &reply) {
        return static_cast<uint16_t>(~(reply[PadReply::kButtonsHighByte] << 8 | reply[PadReply::kButtonsLowByte]));
    }
};

}  // namespace kesh::test
