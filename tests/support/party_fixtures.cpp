#include "tests/support/party_fixtures.h"

#include "tests/support/actor_packages.h"
#include "tests/support/tim.h"

#include <cstring>

namespace kesh::test {

namespace {
constexpr size_t kPortraitBytes = 1184;
}  // namespace

Bytes party_sheet(const SpriteFrames &frames) {
    // The first image of a sheet fills its 64 × 256 place with a 256-colour palette.
    return actor_package({tim_bytes(indexed_tim(8, 64, 256, 256, 7))}, frames.bytes());
}

Bytes party_portraits(int count) {
    std::vector<Bytes> portraits;
    for (int n = 0; n < count; ++n) {
        portraits.push_back(Bytes(kPortraitBytes, static_cast<uint8_t>(n + 1)));
    }
    return portraits_resource(portraits);
}

}  // namespace kesh::test
