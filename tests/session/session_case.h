#pragma once
// The in-process tests' fixture, over the hand-driven clock (tests/support/session_clock.h).

#include <gtest/gtest.h>

#include <optional>

#include "tests/session/session_fixture.h"
#include "tests/support/temp_dir.h"

namespace kesh::test {

// A base folder and a card root of their own, KESH_RECORD set, SDL's event queue up and empty, and nothing
// left of the session, its hooks or the mods' holds and toggles afterwards.
class SessionCase : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::filesystem::path base() const { return dir_.path() / "sessions"; }
    std::filesystem::path cards() const { return dir_.path() / "cards"; }
    // The one session folder of the base folder (empty, with a test failure, when there is not one).
    std::filesystem::path only_session() const;
    // Starts a recording that must start, and returns its folder.
    std::filesystem::path record();

    TempDir dir_;
    std::optional<ScopedEnv> record_env_;
    std::optional<ScopedEnv> base_env_;
};

}  // namespace kesh::test
