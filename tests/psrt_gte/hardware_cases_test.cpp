// The cases captured on the console, replayed through gte-cases, and the tool's own behaviour.

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>

#include "external/psrt/tools/gte-cases/gte_case.h"
#include "tests/support/bytes.h"
#include "tests/support/run_program.h"

namespace {

// Where the capture and our model part on purpose. The model keeps the console's results as the
// geometry routines of the game were written against them, with two simplifications that our callers
// rely on being stable across hosts:
// - The accumulators are exact sums, tested against +-2^43 once at the end. The console accumulates in
//   44 bits and tests after every addition, so a partial sum that passes a limit and comes back still
//   raises that limit's bit (and, wrapped, sometimes the opposite one). Only FLAG differs.
// - The depth averages form ZSF x (sum of depths) in 32-bit two's complement with no MAC0 bit. The
//   console tests the exact product: when it passes 32 bits it raises a MAC0 bit and limits OTZ by the
//   true sign, where the wrapped value may have the other sign.
struct Deviation {
    size_t line;            // line of the capture file, from 1
    const char *reg;        // register label as gte-cases prints it
    uint32_t model;         // what the model gives
    const char *reason;
};

constexpr const char *kPartialSums = "a partial sum of the accumulator passed +-2^43; the exact sum did not";
constexpr const char *kWrappedAverage = "the depth average's product wrapped past 32 bits";

const Deviation kDeviations[] = {
    {161, "FLAG (control 31)", 0x91F8'0000, kPartialSums},   // NCT, MAC3 passes -2^43 on the way
    {162, "FLAG (control 31)", 0x85F8'0000, kPartialSums},   // NCT, MAC2 passes +2^43 on the way
    {243, "FLAG (control 31)", 0x81C7'F000, kPartialSums},   // RTPT, MAC3 both ways
    {226, "OTZ (data 7)", 0x0000'0000, kWrappedAverage},     // AVSZ3
    {226, "FLAG (control 31)", 0x8004'0000, kWrappedAverage},
    {227, "OTZ (data 7)", 0x0000'0000, kWrappedAverage},
    {227, "FLAG (control 31)", 0x8004'0000, kWrappedAverage},
    {228, "OTZ (data 7)", 0x0000'0000, kWrappedAverage},
    {228, "FLAG (control 31)", 0x8004'0000, kWrappedAverage},
    {231, "OTZ (data 7)", 0x0000'0000, kWrappedAverage},     // AVSZ4
    {231, "FLAG (control 31)", 0x8004'0000, kWrappedAverage},
    {233, "OTZ (data 7)", 0x0000'FFFF, kWrappedAverage},
    {233, "FLAG (control 31)", 0x8004'0000, kWrappedAverage},
};

std::filesystem::path capture_file() { return kesh::test::oracle_dir() / "gte" / "hardware-cases.jsonl"; }

kesh::test::ProgramResult run_tool(const std::string &input) {
    kesh::test::ProgramOptions options;
    options.input = input;
    return kesh::test::run_program(kesh::test::built_program("gte-cases"), {}, options);
}

}  // namespace

TEST(GteHardwareCases, EveryDefinedCodeMatchesTheCaptureExceptTheListedDeviations) {
    ASSERT_TRUE(std::filesystem::exists(capture_file())) << "no capture at " << capture_file() << " (set KESH_ORACLES)";
    const kesh::test::ProgramResult r = run_tool(kesh::test::read_text(capture_file()));
    ASSERT_TRUE(r.exited) << r.err;

    // line -> register -> what the model gave
    std::map<size_t, std::map<std::string, uint32_t>> differing;
    const std::regex diff_line(R"(line (\d+): command 0x[0-9A-F]{8} \(code 0x[0-9A-F]{2}\): (.+) expected 0x[0-9A-F]{8}, got 0x([0-9A-F]{8}))");
    std::istringstream out(r.out);
    std::string text;
    std::vector<std::string> closing;
    while (std::getline(out, text)) {
        std::smatch m;
        if (std::regex_match(text, m, diff_line)) {
            differing[std::stoul(m[1])][m[2]] = static_cast<uint32_t>(std::stoul(m[3], nullptr, 16));
        } else {
            closing.push_back(text);
        }
    }

    std::map<size_t, std::map<std::string, uint32_t>> expected;
    for (const Deviation &d : kDeviations) {
        expected[d.line][d.reg] = d.model;
    }
    for (const auto &[line, regs] : differing) {
        for (const auto &[reg, got] : regs) {
            const auto listed = expected.find(line);
            EXPECT_TRUE(listed != expected.end() && listed->second.count(reg))
                << "line " << line << ": " << reg << " differs from the capture and is not a listed deviation";
        }
    }
    for (const Deviation &d : kDeviations) {
        const auto found = differing.find(d.line);
        ASSERT_TRUE(found != differing.end() && found->second.count(d.reg))
            << "line " << d.line << ": " << d.reg << " now matches the capture; drop it from the list";
        EXPECT_EQ(d.model, found->second.at(d.reg)) << "line " << d.line << ": " << d.reg << " (" << d.reason << ")";
    }
    // 24 of the 64 codes have an operation, five cases each; the eight deviating cases fail in the tool.
    EXPECT_EQ((std::vector<std::string>{"200 skipped: their codes have no operation", "112 passed, 8 failed"}), closing);
    EXPECT_EQ(1, r.exit_status);
}

TEST(GteHardwareCases, ToolReportsEachDifferingRegister) {
    // A NCLIP case whose expected MAC0 and FLAG are both wrong: two lines, one failed case.
    psrt::gte_cases::GteCase c;
    c.command = 0x0140'0006;
    // Written in order, SXYP pushes the FIFO: it ends (0, 0), (10, 0), (0, 10).
    c.before[14] = 0x0000'000A;
    c.before[15] = 0x000A'0000;
    c.after = c.before;
    c.after[13] = 0x0000'000A;
    c.after[14] = 0x000A'0000;
    c.after[31] = 32;  // LZCR for LZCS = 0
    std::string before, after;
    for (size_t i = 0; i < 64; ++i) {
        before += (i ? "," : "") + std::to_string(c.before[i]);
        after += (i ? "," : "") + std::to_string(c.after[i]);
    }
    const std::string line = "{\"op\":6,\"command\":" + std::to_string(c.command) + ",\"before\":[" + before +
                             "],\"after\":[" + after + "]}\n";
    const kesh::test::ProgramResult r = run_tool(line + "\n" + line);
    EXPECT_EQ(1, r.exit_status);
    EXPECT_EQ("line 1: command 0x01400006 (code 0x06): MAC0 (data 24) expected 0x00000000, got 0x00000064\n"
              "line 3: command 0x01400006 (code 0x06): MAC0 (data 24) expected 0x00000000, got 0x00000064\n"
              "0 skipped: their codes have no operation\n"
              "0 passed, 2 failed\n",
              r.out);

    c.after[24] = 100;
    EXPECT_TRUE(psrt::gte_cases::run_case(c).empty());
}

TEST(GteHardwareCases, BadLinesStopTheToolWithTheirReason) {
    const auto words = [](int count) {
        std::string s;
        for (int i = 0; i < count; ++i) {
            s += (i ? ",0" : "0");
        }
        return "[" + s + "]";
    };
    const std::string w64 = words(64);
    struct Case { std::string line; const char *reason; };
    const Case cases[] = {
        {"[1,2]", "expected an object"},
        {"{\"command\":1,\"before\":" + words(63) + ",\"after\":" + w64 + "}", "\"before\" must be 64 32-bit integers"},
        {"{\"command\":1,\"before\":" + w64 + ",\"after\":" + words(65) + "}", "\"after\" must be 64 32-bit integers"},
        {"{\"command\":1,\"before\":" + w64 + "}", "\"after\" must be 64 32-bit integers"},
        {"{\"command\":4294967296,\"before\":" + w64 + ",\"after\":" + w64 + "}", "\"command\" must be a 32-bit integer"},
        {"{\"command\":1.5}", "\"command\" must be a 32-bit integer"},
        {"{\"command\":\"x\"}", "\"command\" must be a 32-bit integer"},
        {"{\"command\":1,\"before\":[\"0\"" + w64.substr(2), "not JSON: "},
        {"{\"command\":1} x", "not JSON: "},
    };
    for (const Case &c : cases) {
        psrt::gte_cases::GteCase parsed;
        std::string error;
        EXPECT_FALSE(psrt::gte_cases::parse_case(c.line, parsed, error)) << c.line;
        EXPECT_EQ(0u, error.find(c.reason)) << c.line << " -> " << error;
    }
    const std::string negative = "{\"command\":-1,\"before\":" + w64 + ",\"after\":" + w64 + "}";
    psrt::gte_cases::GteCase parsed;
    std::string error;
    ASSERT_TRUE(psrt::gte_cases::parse_case(negative, parsed, error)) << error;
    EXPECT_EQ(0xFFFF'FFFFu, parsed.command);

    const kesh::test::ProgramResult r = run_tool(negative + "\n{\"command\":1} x\n");
    EXPECT_EQ(2, r.exit_status);
    EXPECT_NE(std::string::npos, r.err.find("gte-cases: line 2: not JSON: ")) << r.err;
    EXPECT_EQ(std::string::npos, r.out.find("passed")) << "the tool went on past the bad line: " << r.out;
}
