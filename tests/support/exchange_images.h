#pragma once
// The partner exchange's (overlay id 19) and the guest-hero import's (id 20) overlay images for fixtures: the
// id word, the invented card programs of card_list_screen.h, the list screens' card texts ("C" and n, padded
// to the table's 1,556 bytes), one land name, party portraits, character chart and digits, each at its unit row.
// And another player's save as the game writes it: a SaveFile record made into its 16,384 bytes with the
// checksum and magic worked out by the fixture's own save writer.

#include "game/src/overlays/common/save_file.h"
#include "tests/support/bytes.h"
#include "tests/support/unit_image.h"

#include <array>
#include <cstdint>

namespace kesh::test {

// The one land whose name ("L5") the images' land table holds.
inline constexpr int kExchangeNamedLand = 5;

UnitImage niki_overlay_image(const std::array<uint8_t, 52> *programs = nullptr);
UnitImage addhero_overlay_image(const std::array<uint8_t, 52> *programs = nullptr);

// A save of game `game_id` (save id `save_id`) with the compatibility tag, a party of the hero alone, a play
// time and a summary name; every other byte zero until the caller fills it.
::SaveFile exchange_save(uint16_t game_id, uint16_t save_id, uint8_t tag);
// The record's 16,384 bytes, sealed with a valid checksum and magic.
Bytes sealed_save(const ::SaveFile &save);

}  // namespace kesh::test
