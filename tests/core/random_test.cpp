/*
 * Pins the game's random sequence, first by three known values and then by comparing a SHA-256
 * over a million values with one from a Python model. Both sides must start from seed 1 and pack
 * each value the same way.
 */
#include "src/core/random.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/support/run_program.h"

TEST(Random, SeedOneStartsTheConsoleSequence) {
    // The first step gives 1 * 1103515245 + 12345 = 1103527590, and shifting that right by 16
    // leaves 16838.
    kesh_native_srand(1);
    EXPECT_EQ(16838, kesh_native_rand());
    EXPECT_EQ(5758, kesh_native_rand());
    EXPECT_EQ(10113, kesh_native_rand());
}

// The first million values agree with an independent model of the generator's formula.
TEST(Random, AgreesWithAPythonModelForAMillionValues) {
    const char *model =
        "import sys, hashlib\n"
        "s = 1\n"
        "h = hashlib.sha256()\n"
        "for _ in range(1000000):\n"
        "    s = (s * 1103515245 + 12345) & 0xFFFFFFFF\n"
        "    h.update(((s >> 16) & 0x7FFF).to_bytes(2, 'little'))\n"
        "print(h.hexdigest())\n";
    const auto result = kesh::test::run_program("/usr/bin/python3", {"-c", model});
    ASSERT_EQ(0, result.exit_status) << result.err;

    // Hash our sequence the same way, through Python's own digest, so only the sequence is compared.
    kesh_native_srand(1);
    std::string bytes;
    bytes.reserve(2000000);
    for (int i = 0; i < 1000000; ++i) {
        const int v = kesh_native_rand();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 0x7FFF);
        // Low byte first, as to_bytes does in the model. The range checks above keep the high byte
        // at 0x7F or less, so two bytes hold each value.
        bytes.push_back(static_cast<char>(v & 0xFF));
        bytes.push_back(static_cast<char>(v >> 8));
    }
    kesh::test::ProgramOptions options;
    options.input = bytes;
    const auto ours = kesh::test::run_program(
        "/usr/bin/python3", {"-c", "import sys, hashlib; print(hashlib.sha256(sys.stdin.buffer.read()).hexdigest())"},
        options);
    ASSERT_EQ(0, ours.exit_status) << ours.err;
    EXPECT_EQ(result.out, ours.out);
}
