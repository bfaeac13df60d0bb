// Trusted file lists: reading and refusing them, their aggregate identity, and the streaming digest.

#include "launcher/core/disc/file_manifest.h"

#include <gtest/gtest.h>

#include <atomic>

#include "launcher/core/common/json.h"
#include "tests/support/bytes.h"
#include "tests/support/faulty_streams.h"
#include "tests/support/forwarding_files_provider.h"
#include "tests/support/run_program.h"
#include "tests/support/synthetic_edition.h"
#include "tests/support/temp_dir.h"

using kesh::launcher::FileDigestStatus;
using kesh::launcher::FileManifest;
using kesh::launcher::Json;
using kesh::launcher::Progress;
using kesh::test::TempDir;
namespace fs = std::filesystem;

namespace {

// Builds manifest text with small string helpers, reads it through Json::parse and FileManifest,
// and compares the entries, messages and digests with expected values. The aggregate digest is
// checked against a Python script and the file digest against sha256sum, so neither is compared
// just with itself. Refusals are table rows that carry the exact message, where an empty message
// means the list is accepted. The last test runs sha256_file over real files, over a provider
// whose read fails, and with a progress callback that raises the cancel flag.
const std::string kDigestA(64, 'a');
// Also 64 lower-case hex digits, but different from kDigestA, so a lookup that returns the wrong
// entry shows up in its digest.
const std::string kDigestB = std::string(63, '0') + "f";
// SHA-256 of zero bytes of input, expected both for an empty file and for a list without entries,
// whose aggregate has nothing to hash.
const std::string kEmptySha256 = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

// The size goes in unquoted, so a case can pass -1, 1.5 or a quoted string. The path is not
// escaped either: a backslash has to arrive already doubled for the JSON to stay valid.
std::string entry(const std::string &path, const std::string &bytes = "1", const std::string &sha256 = kDigestA) {
    return "{\"path\": \"" + path + "\", \"bytes\": " + bytes + ", \"sha256\": \"" + sha256 + "\"}";
}

// Extra members go in after the closing bracket of the array, so "more" has to start with its own
// comma. An empty "files" gives an empty array.
std::string manifest(const std::string &files, const std::string &more = "") {
    return "{\"schema\": 1, \"release\": \"jp\", \"parent_raw_sha1\": \"" + std::string(40, 'c') +
           "\", \"files\": [" + files + "]" + more + "}";
}

// Uses EXPECT because a fatal ASSERT cannot be used in a function that returns a value. Text that
// does not parse fails the test, and the caller goes on with a default Json.
Json parsed(const std::string &text) {
    std::optional<Json> document = Json::parse(text);
    EXPECT_TRUE(document) << text;
    return document ? *document : Json();
}

// The aggregate identity as Python's hashlib computes it from the same entries.
std::string python_aggregate(const FileManifest &list) {
    // Each tuple ends in a comma, which Python permits after the last one too. Paths are put
    // between single quotes as they are, so a quote or backslash in a path would break the script.
    std::string entries = "[";
    for (const FileManifest::Entry &e : list.entries) {
        entries += "('" + e.path + "'," + std::to_string(e.bytes) + ",'" + e.sha256 + "'),";
    }
    // One entry adds its path, a zero byte, the size in decimal, a zero byte, the hex digest and a
    // newline. The script sorts for itself, so the order of list.entries has no influence, and
    // end='' keeps a newline out of the returned digest.
    const std::string script = "import hashlib\nh = hashlib.sha256()\nfor p, n, d in sorted(" + entries +
                               "]):\n    h.update(p.encode() + b'\\0' + str(n).encode() + b'\\0' + d.encode() + b'\\n')\n"
                               "print(h.hexdigest(), end='')\n";
    const kesh::test::ProgramResult r = kesh::test::run_program("/usr/bin/python3", {"-c", script});
    EXPECT_EQ(0, r.exit_status) << r.err;
    return r.out;
}

}  // namespace

// Follows one list through parsing, lookup, hashing, reordering and writing. The entries are given
// out of order, so the expected order can only come from sorting.
TEST(FileManifest, SortsItsEntriesAndNamesThemByOneAggregateDigest) {
    // A path that is a prefix of another sorts first; letter case makes different entries.
    const std::string files = entry("BIN/A.BIN", "2048", kDigestB) + ", " + entry("BIN", "0") + ", " +
                              entry("bin/a.bin") + ", " + entry("A", "12345678901");
    FileManifest list;
    std::string error;
    ASSERT_TRUE(list.from_json(parsed(manifest(files, ", \"generator\": \"tool\"")), &error)) << error;
    std::vector<std::string> paths;
    for (const auto &e : list.entries) {
        paths.push_back(e.path);
    }
    // The order is by byte value: "BIN" comes before the longer "BIN/A.BIN", and capital B (0x42)
    // before small b (0x62).
    EXPECT_EQ((std::vector<std::string>{"A", "BIN", "BIN/A.BIN", "bin/a.bin"}), paths);
    EXPECT_EQ("jp", list.release_id);
    EXPECT_EQ(std::string(40, 'c'), list.parent_raw_sha1);
    EXPECT_EQ("tool", list.generator);
    // This optional member is absent from the text, which leaves it empty and is no error.
    EXPECT_EQ("", list.upstream_revision);
    // The sum is 12345680950, beyond 32 bits, so sizes and total need 64-bit arithmetic.
    EXPECT_EQ(12345678901u + 2048 + 0 + 1, list.total_bytes());
    // Fatal on purpose, since the next line dereferences the result.
    ASSERT_NE(nullptr, list.find("BIN/A.BIN"));
    EXPECT_EQ(kDigestB, list.find("BIN/A.BIN")->sha256);
    EXPECT_EQ(nullptr, list.find("Bin/A.BIN"));
    // "BIN/" sorts between "BIN" and "BIN/A.BIN", so a search by order that lands on a neighbour
    // must still compare the whole path.
    EXPECT_EQ(nullptr, list.find("BIN/"));

    const std::string aggregate = list.aggregate_sha256();
    EXPECT_EQ(python_aggregate(list), aggregate);
    // Stating the right aggregate is accepted; the order of "files" does not change it.
    const std::string reversed = entry("A", "12345678901") + ", " + entry("bin/a.bin") + ", " + entry("BIN", "0") +
                                 ", " + entry("BIN/A.BIN", "2048", kDigestB);
    FileManifest again;
    ASSERT_TRUE(again.from_json(parsed(manifest(reversed, ", \"aggregate_sha256\": \"" + aggregate + "\"")), &error))
        << error;
    EXPECT_EQ(aggregate, again.aggregate_sha256());

    // Written out, the list reads back the same, with its aggregate, members in byte order.
    const std::string written = list.to_json().dump();
    // A position of 0 means the text starts this way: no spaces, "aggregate_sha256" before
    // "files", "bytes" first in an entry, and the large size written with all its digits.
    EXPECT_EQ(0u, written.find("{\"aggregate_sha256\":\"" + aggregate + "\",\"files\":[{\"bytes\":12345678901,"))
        << written;
    FileManifest read_back;
    // The written text states its aggregate, so reading it also passes the check against the
    // entries.
    ASSERT_TRUE(read_back.from_json(parsed(written), &error)) << error;
    EXPECT_EQ(aggregate, read_back.aggregate_sha256());
    EXPECT_EQ("tool", read_back.generator);

    EXPECT_EQ(kEmptySha256, FileManifest().aggregate_sha256());
}

// Every text here is valid JSON, as parsed() demands, so a refusal comes from from_json and not
// from the parser.
TEST(FileManifest, RefusesBadListsWithTheirMessage) {
    const std::string incomplete = "manifest has an incomplete file entry";
    const std::string missing = "manifest is missing its release, parent identity or file list";
    struct Case {
        const char *name;
        std::string text;
        std::string error;  // empty: accepted
    };
    // The row with nothing but a string schema still gets the schema message, so the schema is
    // judged before the other members. A null parent is accepted while an absent one is not.
    // "A..B/..C" passes because no part between separators is exactly "..". The repeated path has
    // sizes 1 and 2 with B between them: the path alone makes a duplicate, wherever it stands.
    const Case cases[] = {
        {"no schema", "{\"release\": \"jp\", \"parent_raw_sha1\": \"\", \"files\": []}", "unsupported manifest schema"},
        {"schema as a string", "{\"schema\": \"1\"}", "unsupported manifest schema"},
        {"no release", "{\"schema\": 1, \"parent_raw_sha1\": \"\", \"files\": [" + entry("A") + "]}", missing},
        {"empty release", "{\"schema\": 1, \"release\": \"\", \"parent_raw_sha1\": \"\", \"files\": [" + entry("A") + "]}",
         missing},
        {"no parent", "{\"schema\": 1, \"release\": \"jp\", \"files\": [" + entry("A") + "]}", missing},
        {"parent null", "{\"schema\": 1, \"release\": \"jp\", \"parent_raw_sha1\": null, \"files\": [" + entry("A") + "]}",
         ""},
        {"files as an object", "{\"schema\": 1, \"release\": \"jp\", \"parent_raw_sha1\": \"\", \"files\": {}}", missing},
        {"no files", manifest(""), "manifest has no files"},
        {"size 0", manifest(entry("A", "0")), ""},
        {"size -1", manifest(entry("A", "-1")), incomplete},
        {"size as a string", manifest(entry("A", "\"12\"")), incomplete},
        {"size 1.5", manifest(entry("A", "1.5")), incomplete},
        {"digest in upper case", manifest(entry("A", "1", std::string(64, 'A'))), incomplete},
        {"digest one short", manifest(entry("A", "1", std::string(63, 'a'))), incomplete},
        {"no digest", manifest("{\"path\": \"A\", \"bytes\": 1}"), incomplete},
        {"path as a number", manifest("{\"path\": 7, \"bytes\": 1, \"sha256\": \"" + kDigestA + "\"}"), incomplete},
        {"empty path", manifest(entry("")), incomplete},
        // Paths are joined to the folder files are written to and checked in: none may leave it.
        {"absolute path", manifest(entry("/etc/passwd")), incomplete},
        {"climbing path", manifest(entry("BIN/../../x")), incomplete},
        {"parent path", manifest(entry("..")), incomplete},
        {"dot part", manifest(entry("./A")), incomplete},
        {"empty part", manifest(entry("BIN//A")), incomplete},
        {"trailing separator", manifest(entry("BIN/")), incomplete},
        {"backslash", manifest(entry("BIN\\\\A")), incomplete},
        {"dots inside a name", manifest(entry("A..B/..C")), ""},
        {"path twice", manifest(entry("A") + ", " + entry("B") + ", " + entry("A", "2")), "manifest lists A twice"},
        {"wrong aggregate", manifest(entry("A"), ", \"aggregate_sha256\": \"" + kDigestA + "\""),
         "manifest aggregate identity does not match its entries"},
    };
    for (const Case &c : cases) {
        // A fresh list and error for each row, so a message left by one refusal cannot satisfy the
        // next.
        FileManifest list;
        std::string error;
        // Result and message have to agree: success leaves the error empty, refusal fills it.
        EXPECT_EQ(c.error.empty(), list.from_json(parsed(c.text), &error)) << c.name;
        EXPECT_EQ(c.error, error) << c.name;
    }
}

TEST(FileManifest, LoadsFilesOrSaysWhyNot) {
    TempDir dir;
    const std::string bad_text = "{\"schema\": 1";
    std::string parser_message;
    // Takes the parser's own message for the same text, so the row below fixes the file name in
    // front of it without depending on the parser's wording.
    ASSERT_FALSE(Json::parse(bad_text, &parser_message));
    kesh::test::write_file(dir / "broken.json", bad_text);
    kesh::test::write_file(dir / "large.json", "");
    // One byte over 64 MiB, 67108865 in all, made by extending the file rather than writing the
    // content. The expected message is about size, not about JSON.
    fs::resize_file(dir / "large.json", (64u << 20) + 1);
    // As long as the disc reader allows and one more: the list is no place to refuse it.
    std::string many;
    // Counting from 0 through 20000 gives 20001 entries with distinct names, with a comma before
    // each one but the first.
    for (int i = 0; i <= 20'000; ++i) {
        many += (i ? ", " : "") + entry("F" + std::to_string(i));
    }
    kesh::test::write_file(dir / "many.json", manifest(many));

    struct Case {
        const char *file;
        std::string error;
    };
    // The parser's message is preceded by the bare file name, while the other two messages give
    // the full path.
    const Case cases[] = {
        {"many.json", ""},
        {"broken.json", "broken.json: " + parser_message},
        {"large.json", (dir / "large.json").string() + " is too large"},
        {"absent.json", "cannot read " + (dir / "absent.json").string() + ": No such file or directory"},
    };
    for (const Case &c : cases) {
        FileManifest list;
        std::string error;
        EXPECT_EQ(c.error.empty(), list.load(dir / c.file, &error)) << c.file;
        EXPECT_EQ(c.error, error) << c.file;
    }
    FileManifest list;
    // The error pointer may be null when the load succeeds.
    ASSERT_TRUE(list.load(dir / "many.json", nullptr));
    EXPECT_EQ(20'001u, list.entries.size());
}

namespace {

// Reading the named file fails part-way, as a disc read error does.
class FailingReads final : public kesh::test::ForwardingFilesProvider {
public:
    explicit FailingReads(fs::path file) : file_(std::move(file)) {}
    std::unique_ptr<std::istream> open_read(const fs::path &p, std::ios_base::openmode mode) override {
        // Paths are compared as spelled, so the test must open the file by the same path it gave
        // the constructor. Other files are passed on to the next provider.
        return p == file_ ? kesh::test::failing_read_stream(std::string(5000, 'x')) : next().open_read(p, mode);
    }

private:
    fs::path file_;
};

// One call of the progress callback. The defaulted comparison lets whole vectors be compared,
// which checks the number, order, stage and both counters of the reports at once.
struct Report {
    Progress::Stage stage;
    uint64_t done, total;
    bool operator==(const Report &) const = default;
};

}  // namespace

TEST(Sha256File, DigestsInMebibyteReadsWithProgressAndStops) {
    TempDir dir;
    const size_t mib = 1u << 20;
    // Two full reads and a short one of 1000 bytes. Counted from 100, the reports are 1048676,
    // 2097252 and 2098252.
    kesh::test::write_file(dir / "big.bin", kesh::test::random_bytes(2 * mib + 1000, 7));
    kesh::test::write_file(dir / "empty.bin", "");
    kesh::test::write_file(dir / "broken.bin", "abc");
    const std::vector<std::string> expected = kesh::test::tool_digests("sha256sum", {dir / "big.bin"});

    struct Case {
        const char *name;
        const char *file;
        int cancel_after_reports;  // -1: never; 0: before the first read
        FileDigestStatus status;
        std::string digest;
        std::vector<uint64_t> done;  // the running counter at each report, from 100
    };
    // An empty file succeeds without a single report. After a cancel the counter keeps what was
    // already read, but no digest is handed out.
    const Case cases[] = {
        {"whole file", "big.bin", -1, FileDigestStatus::Ok, expected[0], {100 + mib, 100 + 2 * mib, 100 + 2 * mib + 1000}},
        {"empty file", "empty.bin", -1, FileDigestStatus::Ok, kEmptySha256, {}},
        {"cancelled before reading", "big.bin", 0, FileDigestStatus::Cancelled, "untouched", {}},
        {"cancelled after one read", "big.bin", 1, FileDigestStatus::Cancelled, "untouched", {100 + mib}},
        {"absent file", "absent.bin", -1, FileDigestStatus::Unreadable, "untouched", {}},
        // The stream gives up the read that failed, as a file stream does on a read error.
        {"read error", "broken.bin", -1, FileDigestStatus::Unreadable, "untouched", {}},
    };
    FailingReads faults(dir / "broken.bin");
    for (const Case &c : cases) {
        // For a count of 0 the flag is already up before the call, so nothing is read or reported.
        std::atomic<bool> cancel{c.cancel_after_reports == 0};
        std::vector<Report> reports;
        const Progress progress(
            [&](Progress::Stage stage, uint64_t done, uint64_t total) {
                reports.push_back({stage, done, total});
                // The report is stored before this test, so the size is at least 1 and neither 0
                // nor -1 can match. With 1, the flag goes up after the first mebibyte and the
                // second is never reported.
                if (static_cast<int>(reports.size()) == c.cancel_after_reports) {
                    cancel = true;
                }
            },
            &cancel);
        // Starting above zero shows that the function adds to the caller's counter instead of
        // resetting it.
        uint64_t done = 100;
        // A marker that has to survive each outcome other than Ok.
        std::string digest = "untouched";
        // The total of 999 is smaller than the counters reported, yet it must come back unchanged
        // in each report.
        EXPECT_EQ(c.status, kesh::launcher::sha256_file(dir / c.file, progress, Progress::Stage::VerifyingFiles, done,
                                                        999, digest))
            << c.name;
        EXPECT_EQ(c.digest, digest) << c.name;
        std::vector<Report> wanted;
        for (const uint64_t d : c.done) {
            wanted.push_back({Progress::Stage::VerifyingFiles, d, 999});
        }
        EXPECT_EQ(wanted, reports) << c.name;
        // The counter ends at the last value reported, or stays at 100 when there was no report.
        EXPECT_EQ(c.done.empty() ? 100 : c.done.back(), done) << c.name;
    }
}
