// Reading and writing a 20 MB document of the kind the launcher keeps (catalogue entries with
// digests, names, sizes and nested lists), beside nlohmann-json and RapidJSON on the same bytes.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <rapidjson/document.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "launcher/core/common/json.h"
#include "launcher/core/common/sha256.h"
#include "tests/support/bytes.h"

using kesh::launcher::Json;

namespace {

// A single generated text, built on first use and shared, is the input to everything here. The
// readers parse it on each pass; the writers parse it once before their loop and then time only
// the dump. Rates for reading are based on the length of the shared text, while the writers count
// the bytes they produce, since their layouts differ in length.
constexpr size_t kDocumentBytes = 20'000'000;

// Mixes the kinds of value that take different paths in a reader or writer: escaped and non-ASCII
// text, large integers, fractions, tiny exponents, booleans, null and nested lists. Entry 0 also
// yields a negative zero as its offset.
Json entry(size_t index) {
    const kesh::test::Bytes noise = kesh::test::random_bytes(32, index);
    Json value;
    value["index"] = Json(static_cast<int64_t>(index));
    // The quotes, tab and newline must be escaped on writing, while the two UTF-8 sequences take
    // two and three bytes.
    value["name"] = Json("Entry \"" + std::to_string(index) + "\" caf\xC3\xA9 / \xE2\x98\x85\tline\n");
    value["sha256"] = Json(kesh::launcher::hex_text(noise.data(), noise.size()));
    // The noise byte sits above bit 40, clear of the index: byte 3 with index 5 gives
    // 3,298,534,883,333. Most such values need more than 32 bits, yet even the largest is below
    // 2^53 and so exact as a double.
    value["size"] = Json(static_cast<int64_t>(noise[0]) << 40 | static_cast<int64_t>(index));
    value["ratio"] = Json(static_cast<double>(index) / 7.0);
    value["offset"] = Json(-1.5e-7 * static_cast<double>(index));
    value["enabled"] = Json(index % 3 == 0);
    value["parent"] = Json();
    Json tags;
    // One to four tags, never an empty list: index 6 gives tag0, tag1 and tag2.
    for (size_t i = 0; i < 1 + index % 4; ++i) tags.push_back(Json("tag" + std::to_string(i)));
    value["tags"] = std::move(tags);
    Json points;
    // Uses noise bytes 1 to 6, as byte 0 already went into the size.
    for (size_t i = 0; i < 6; ++i) points.push_back(Json(static_cast<int>(noise[i + 1])));
    value["shape"]["points"] = std::move(points);
    value["shape"]["closed"] = Json(false);
    return value;
}

// The document as our pretty writer gives it, about 20 MB.
const std::string &document() {
    static const std::string text = [] {
        Json entries;
        size_t bytes = 0;
        for (size_t i = 0; bytes < kDocumentBytes; ++i) {
            Json one = entry(i);
            // An estimate, since the entry is written on its own here rather than at its depth in
            // the whole document; the 4 bytes allow for what surrounds it. It must be measured
            // before the move below empties it.
            bytes += one.dump(true).size() + 4;
            entries.push_back(std::move(one));
        }
        Json root;
        root["format"] = Json(1);
        root["entries"] = std::move(entries);
        return root.dump(true);
    }();
    return text;
}

// Ends the whole program with status 1 instead of skipping a single benchmark.
void check(bool ok, const char *what) {
    if (!ok) {
        std::fprintf(stdout, "bench json: %s failed\n", what);
        std::exit(1);
    }
}

void BM_ParseKesh(benchmark::State &state) {
    const std::string &text = document();
    for (auto _ : state) {
        // The parsed value is destroyed at the end of each pass, so freeing it is part of the
        // time, as it is for the other two readers.
        auto value = Json::parse(text);
        check(value.has_value(), "our reader");
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_ParseNlohmann(benchmark::State &state) {
    const std::string &text = document();
    for (auto _ : state) {
        // Needs no check: by default this parser throws on malformed input.
        auto value = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_ParseRapidJson(benchmark::State &state) {
    const std::string &text = document();
    for (auto _ : state) {
        // Declared inside the loop so that each pass starts with a fresh allocator instead of
        // reusing the memory of the last one.
        rapidjson::Document value;
        value.Parse(text.data(), text.size());
        check(!value.HasParseError(), "RapidJSON");
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void write_kesh(benchmark::State &state, bool pretty) {
    const Json value = *Json::parse(document());
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = value.dump(pretty);
        // Summed from the output itself, because the compact text is shorter than the pretty one
        // and the document's length would misstate its rate.
        bytes += text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

void BM_WriteKeshCompact(benchmark::State &state) { write_kesh(state, false); }
void BM_WriteKeshPretty(benchmark::State &state) { write_kesh(state, true); }

void BM_WriteNlohmannPretty(benchmark::State &state) {
    const nlohmann::json value = nlohmann::json::parse(document());
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = value.dump(2);
        bytes += text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

// Our pretty writer against nlohmann's on the same document, each iteration timing one of each in turn so
// that the machine's other work weighs on both alike. Target: our median at least nlohmann's speed.
void BM_WritePrettyAgainstNlohmann(benchmark::State &state) {
    const Json ours = *Json::parse(document());
    const nlohmann::json theirs = nlohmann::json::parse(document());
    std::vector<double> ratios;
    double our_seconds = 0;
    double their_seconds = 0;
    size_t bytes = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const std::string ours_text = ours.dump(true);
        const auto middle = std::chrono::steady_clock::now();
        const std::string their_text = theirs.dump(2);
        const auto end = std::chrono::steady_clock::now();
        // Placed after the last clock reading, so neither this nor freeing the two strings falls
        // into either side's time.
        benchmark::DoNotOptimize(ours_text);
        benchmark::DoNotOptimize(their_text);
        const double our = std::chrono::duration<double>(middle - start).count();
        const double their = std::chrono::duration<double>(end - middle).count();
        our_seconds += our;
        their_seconds += their;
        bytes += ours_text.size();
        // Speed over speed, each on its own text's bytes.
        ratios.push_back((double(ours_text.size()) / our) / (double(their_text.size()) / their));
    }
    std::sort(ratios.begin(), ratios.end());
    // With the 15 passes registered below this is the eighth value, the true middle, so one
    // disturbed pass hardly moves it.
    const double median = ratios[ratios.size() / 2];
    char label[160];
    std::snprintf(label, sizeof label, "ours %.0f MB/s, nlohmann %.0f MB/s: median %.2fx nlohmann's (target at least 1x)",
                  double(bytes) / our_seconds / 1e6, double(bytes) / their_seconds / 1e6, median);
    state.SetLabel(label);
}

}  // namespace

BENCHMARK(BM_ParseKesh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseNlohmann)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseRapidJson)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteKeshCompact)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteKeshPretty)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteNlohmannPretty)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WritePrettyAgainstNlohmann)->Unit(benchmark::kMillisecond)->Iterations(15);

BENCHMARK_MAIN();
