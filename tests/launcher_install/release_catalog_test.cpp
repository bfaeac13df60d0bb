// The edition catalogue: reading, refusals with their exact messages, lookups, and the shipped file.

#include "launcher/core/disc/release_catalog.h"

#include <gtest/gtest.h>

#include "launcher/core/common/json.h"
#include "tests/support/bytes.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

using kesh::launcher::Json;
using kesh::launcher::ReleaseCatalog;
using kesh::test::TempDir;
namespace fs = std::filesystem;

namespace {

const std::string kSha1(40, 'a');
const std::string kZeroSha1(40, '0');

// A release element with a valid raw identity; `more` is added inside the object.
std::string release(const std::string &id, const std::string &more = "", const std::string &sha1 = kSha1) {
    // The arguments are pasted in without escaping, so callers write them as JSON text: "a\\\\b"
    // in the source is a\\b in the document and a\b once read.
    return "{\"id\": \"" + id + "\", \"raw\": {\"sha1\": \"" + sha1 + "\"}" + (more.empty() ? "" : ", " + more) + "}";
}

std::string catalog(const std::string &releases) { return "{\"schema\": 1, \"releases\": [" + releases + "]}"; }

Json parsed(const std::string &text) {
    std::optional<Json> document = Json::parse(text);
    // ASSERT cannot be used in a function that returns a value. On bad text the caller gets an
    // empty document and its own checks fail in turn.
    EXPECT_TRUE(document) << text;
    return document ? *document : Json();
}

}  // namespace

TEST(ReleaseCatalog, ReadsEveryMemberAndLooksEditionsUp) {
    // Four editions, each with something different to read: lower-case executable and relative
    // list, a region of the wrong type and an absolute list, a negative size, and an id that
    // differs from another only in case.
    const std::string text = "{\"schema\": 1, \"upstream_revision\": \"r7\", \"releases\": [" +
                             release("jp",
                                     "\"region\": \"NTSC-J\", \"serial\": \"SLPS-03382\", \"executable\": "
                                     "\"slps_033.82\", \"display_name\": \"Edition J\", \"runtime\": \"kesh-native\", "
                                     "\"card_prefix\": \"BISLPS-03382\", \"manifest\": \"lists/jp.json\"") +
                             ", {\"id\": \"us\", \"region\": 5, \"executable\": \"SLUS_044.17\", \"manifest\": "
                             "\"/abs/us.json\", \"raw\": {\"sha1\": \"" + kZeroSha1 +
                             "\", \"bytes\": 4704, \"layout\": \"single-track-raw-2352\"}}, " +
                             "{\"id\": \"any-size\", \"raw\": {\"sha1\": \"" + std::string(40, 'b') +
                             "\", \"bytes\": -3, \"layout\": \"single-track-raw-2352\"}}, " + release("US", "\"card_prefix\": \"\"") + "]}";
    ReleaseCatalog releases;
    std::string error;
    // The second argument is the folder that relative list paths are resolved against.
    ASSERT_TRUE(releases.from_json(parsed(text), "/data", &error)) << error;
    ASSERT_EQ(4u, releases.releases().size());
    EXPECT_EQ("r7", releases.upstream_revision());

    const ReleaseCatalog::Release &jp = releases.releases()[0];
    EXPECT_EQ("NTSC-J", jp.region);
    EXPECT_EQ("SLPS-03382", jp.serial);
    // Stored in upper case although the document has "slps_033.82", which lets lookups ignore
    // case.
    EXPECT_EQ("SLPS_033.82", jp.executable);
    EXPECT_EQ("Edition J", jp.display_name);
    EXPECT_EQ("kesh-native", jp.runtime);
    EXPECT_EQ("BISLPS-03382", jp.card_prefix);
    EXPECT_EQ(fs::path("/data/lists/jp.json"), jp.manifest);
    // A size that is not given reads as 0, which identify takes to mean any size.
    EXPECT_EQ(0u, jp.raw_bytes);
    EXPECT_EQ("", jp.raw_layout);
    const ReleaseCatalog::Release &us = releases.releases()[1];
    EXPECT_EQ("", us.region);  // not a string
    // An absolute list path stands as written and is not put under "/data".
    EXPECT_EQ(fs::path("/abs/us.json"), us.manifest);
    EXPECT_EQ(4704u, us.raw_bytes);
    // The document says -3. It has to end as 0 and not wrap round to a huge unsigned size that no
    // image could match.
    EXPECT_EQ(0u, releases.releases()[2].raw_bytes);
    // No list leaves the path empty. It must not turn into the base folder itself.
    EXPECT_TRUE(releases.releases()[3].manifest.empty());

    struct Lookup {
        const char *what;
        // Points into the catalogue, which therefore has to outlive the table and stay unchanged
        // while it is used.
        const ReleaseCatalog::Release *found;
        const char *id;  // null: none expected
    };
    const std::string raw = "single-track-raw-2352";
    // The 4704-byte edition is found at 4704 and not at 4705, while the one whose size was read as
    // 0 accepts 123. Executables match in either case, but ids must match exactly, so "Jp" finds
    // neither "jp" nor "US". An empty name finds nothing, even though one edition has an empty
    // prefix that any name would begin with.
    const Lookup lookups[] = {
        {"raw identity with its size", releases.identify(raw, kZeroSha1, 4704), "us"},
        {"raw identity with another size", releases.identify(raw, kZeroSha1, 4705), nullptr},
        {"raw identity of any size", releases.identify(raw, std::string(40, 'b'), 123), "any-size"},
        {"cooked images have no raw identity", releases.identify("cooked-2048", kZeroSha1, 4704), nullptr},
        {"an edition without a layout matches no layout", releases.identify(raw, kSha1, 0), nullptr},
        {"executable stored lower, asked upper", releases.by_executable("SLPS_033.82"), "jp"},
        {"executable stored upper, asked lower", releases.by_executable("slus_044.17"), "us"},
        {"empty executable", releases.by_executable(""), nullptr},
        {"card name equal to the prefix", releases.by_card_filename("BISLPS-03382"), "jp"},
        {"card name beginning with the prefix", releases.by_card_filename("BISLPS-03382GAME0"), "jp"},
        {"card name shorter than the prefix", releases.by_card_filename("BISLPS"), nullptr},
        {"empty prefixes claim nothing", releases.by_card_filename(""), nullptr},
        {"id exactly", releases.by_id("US"), "US"},
        {"id in another case", releases.by_id("Jp"), nullptr},
    };
    for (const Lookup &l : lookups) {
        // Null is handled apart because comparing a std::string with a null character pointer is
        // undefined.
        if (l.id == nullptr) {
            EXPECT_EQ(nullptr, l.found) << l.what;
        } else {
            ASSERT_NE(nullptr, l.found) << l.what;
            EXPECT_EQ(l.id, l.found->id) << l.what;
        }
    }
}

TEST(ReleaseCatalog, RefusesBadDocumentsWithTheirMessage) {
    // Begins with the closing quote, so rows put the id right in front of it. For an entry without
    // an id the quotes in the message stay empty.
    const std::string incomplete = "' is incomplete or duplicated";
    struct Case {
        const char *name;
        std::string text;
        std::string error;  // empty: accepted
        size_t releases = 0;
    };
    // A refusal covers the whole document: when the third element repeats "jp", the two good ones
    // before it are dropped too. Something other than an array under "releases" is accepted and
    // gives no editions; the object row would be refused if its lone id were read as an entry.
    const Case cases[] = {
        {"no schema", "{\"releases\": []}", "unsupported release catalog schema"},
        {"schema as a string", "{\"schema\": \"1\", \"releases\": []}", "unsupported release catalog schema"},
        {"schema 2", "{\"schema\": 2, \"releases\": []}", "unsupported release catalog schema"},
        {"no releases", "{\"schema\": 1}", "unsupported release catalog schema"},
        {"releases as an object", "{\"schema\": 1, \"releases\": {\"id\": \"jp\"}}", ""},
        {"releases as a string", "{\"schema\": 1, \"releases\": \"jp\"}", ""},
        {"no id", catalog("{\"raw\": {\"sha1\": \"" + kSha1 + "\"}}"), "release catalog entry '" + incomplete},
        {"no raw", catalog("{\"id\": \"jp\"}"), "release catalog entry 'jp" + incomplete},
        {"raw not an object", catalog("{\"id\": \"jp\", \"raw\": \"" + kSha1 + "\"}"),
         "release catalog entry 'jp" + incomplete},
        {"sha1 in upper case", catalog(release("jp", "", std::string(40, 'A'))), "release catalog entry 'jp" + incomplete},
        {"sha1 one digit short", catalog(release("jp", "", std::string(39, 'a'))),
         "release catalog entry 'jp" + incomplete},
        {"the second element repeats an id", catalog(release("jp") + ", " + release("us") + ", " + release("jp")),
         "release catalog entry 'jp" + incomplete},
        {"ids differing in case", catalog(release("jp") + ", " + release("JP")), "", 2},
        // The id becomes a folder under the games root and the runtime a program beside the launcher.
        {"id climbing out", catalog(release("..")), "release catalog entry '.." + incomplete},
        {"id with a folder", catalog(release("a/b")), "release catalog entry 'a/b" + incomplete},
        {"id with a backslash", catalog(release("a\\\\b")), "release catalog entry 'a\\b" + incomplete},
        {"runtime with a folder", catalog(release("jp", "\"runtime\": \"../bin/sh\"")),
         "release catalog entry 'jp" + incomplete},
        {"runtime as an absolute path", catalog(release("jp", "\"runtime\": \"/bin/sh\"")),
         "release catalog entry 'jp" + incomplete},
        {"runtime as a bare name", catalog(release("jp", "\"runtime\": \"kesh-native\"")), "", 1},
    };
    for (const Case &c : cases) {
        ReleaseCatalog releases;
        // An edition is loaded first so that the count below means something: a refused document
        // has to leave the catalogue empty and not holding "old". Passing null for the error is
        // allowed.
        ASSERT_TRUE(releases.from_json(parsed(catalog(release("old"))), "", nullptr));
        std::string error;
        // A row with an empty message is one that must be accepted, and then the error string has
        // to stay empty as well.
        EXPECT_EQ(c.error.empty(), releases.from_json(parsed(c.text), "", &error)) << c.name;
        EXPECT_EQ(c.error, error) << c.name;
        EXPECT_EQ(c.releases, releases.releases().size()) << c.name;
    }
}

TEST(ReleaseCatalog, LoadsFilesAndKeepsItsEditionsWhenAFileFails) {
    TempDir dir;
    const fs::path good = dir / "supported-discs.json";
    kesh::test::write_file(good, "{\"schema\": 1, \"upstream_revision\": \"u1\", \"releases\": [" +
                                     release("jp", "\"manifest\": \"jp.json\"") + "]}");
    fs::create_directories(dir / "broken");
    // The same file name in another folder shows that a parse error is reported under the bare
    // name, while unreadable and oversized files are reported with their full path.
    const fs::path broken = dir / "broken" / "supported-discs.json";
    const std::string bad_text = "{\"schema\": 1,, }";
    kesh::test::write_file(broken, bad_text);
    std::string parser_message;
    // The parser is asked for its own message, so this test does not repeat its wording and only
    // checks the prefix the catalogue adds.
    ASSERT_FALSE(Json::parse(bad_text, &parser_message));
    const fs::path large = dir / "large.json";
    kesh::test::write_file(large, "");
    // One byte over 64 MiB, 67,108,865 bytes in all. Resizing sets the length without writing the
    // contents, and the size has to be refused before any parsing.
    fs::resize_file(large, (64u << 20) + 1);

    ReleaseCatalog releases;
    std::string error;
    ASSERT_TRUE(releases.load(good, &error)) << error;
    ASSERT_EQ(1u, releases.releases().size());
    // The relative list name is resolved against the folder of the loaded file.
    EXPECT_EQ(dir / "jp.json", releases.releases()[0].manifest);

    struct Case {
        fs::path file;
        std::string error;
    };
    const Case cases[] = {
        {broken, "supported-discs.json: " + parser_message},
        {dir / "absent.json", "cannot read " + (dir / "absent.json").string() + ": No such file or directory"},
        {large, large.string() + " is too large"},
    };
    // The same catalogue goes through each failure in turn. Unlike a parsed document that is
    // refused, a file that cannot be read or parsed keeps the editions and the revision already
    // held.
    for (const Case &c : cases) {
        EXPECT_FALSE(releases.load(c.file, &error)) << c.file;
        EXPECT_EQ(c.error, error);
        ASSERT_EQ(1u, releases.releases().size()) << "a file that does not parse changes nothing";
        EXPECT_EQ("u1", releases.upstream_revision());
    }
}

TEST(ReleaseCatalog, ShippedCatalogueNamesBothEditionsAndIsBesideTheLauncher) {
    const fs::path shipped = kesh::test::source_dir() / "launcher-data" / "supported-discs.json";
    ReleaseCatalog releases;
    std::string error;
    ASSERT_TRUE(releases.load(shipped, &error)) << error;
    struct Edition {
        const char *id, *serial, *executable, *card_prefix, *runtime;
    };
    const Edition editions[] = {
        {"us", "SLUS-04417", "SLUS_044.17", "BASLUS-04417", ""},
        {"jp", "SLPS-03382", "SLPS_033.82", "BISLPS-03382", "kesh-native"},
    };
    // The count is exact, so an edition added to the shipped file needs a row here.
    ASSERT_EQ(std::size(editions), releases.releases().size());
    for (const Edition &e : editions) {
        const ReleaseCatalog::Release *r = releases.by_id(e.id);
        ASSERT_NE(nullptr, r) << e.id;
        EXPECT_EQ(e.serial, r->serial);
        // Compares addresses, so each lookup has to lead to the very entry found by id, not merely
        // to one with equal members.
        EXPECT_EQ(r, releases.by_executable(e.executable));
        EXPECT_EQ(r, releases.by_card_filename(e.card_prefix));
        EXPECT_EQ(e.runtime, r->runtime);
        // Until the real discs' digests and file lists drop in, nothing is recognised by them.
        EXPECT_EQ(kZeroSha1, r->raw_sha1);
        EXPECT_TRUE(r->manifest.empty());
        EXPECT_EQ("single-track-raw-2352", r->raw_layout);
    }
    // The copy beside the built launcher must be the same text as the source file, so a build that
    // leaves an old copy behind fails here.
    EXPECT_EQ(kesh::test::read_text(shipped),
              kesh::test::read_text(kesh::test::built_program("launcher-data") / "supported-discs.json"));
}
