// The folders around a recording: pruning the old ones, the card copies and the manifest.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "launcher/core/common/json.h"
#include "src/core/build_identity.h"
#include "src/core/session_record.h"
#include "src/mods/mod_registries.h"
#include "src/mods/switches.h"
#include "tests/session/session_case.h"
#include "tests/support/bytes.h"
#include "tests/support/card_root.h"
#include "tests/support/run_program.h"
#include "tests/support/session_inputs.h"

namespace kesh::test {
namespace {

namespace fs = std::filesystem;
using kesh::launcher::Json;

// Lays old recordings, card files and disc files in a temporary folder, lets the recorder prune,
// copy or describe them, and checks what is on disk afterwards. Pruning is reached in two ways:
// through record(), where the start of a new recording prunes the old ones, and through
// kesh_session_prune alone, where no new recording adds to the count. The manifest tests read the
// file back through read_manifest, which has Python parse it first, so a mistake shared by the
// program's own JSON writer and reader can't hide.
constexpr uint64_t kMiB = 1024 * 1024;
// What old_recording writes besides the extra bytes: an "inputs.bin" of one blank and the end file.
constexpr uint64_t kRecordingBytes = 17 + 5;

using SessionFolders = SessionCase;

// A recording as the recorder leaves it, with `bytes` more in a file of its own (sparse, so large ones
// cost nothing).
fs::path old_recording(const fs::path &base, int number, uint64_t bytes = 0) {
    // The number is padded to six digits so that the names sort in number order: 7 gives
    // session-20200101-000007-1, before session-20200101-000010-1.
    char name[64];
    std::snprintf(name, sizeof name, "session-20200101-%06d-1", number);
    const fs::path folder = base / name;
    SessionInputs().presented(735).write(folder / "inputs.bin");
    write_file(folder / "end", std::string("quit\n"));
    // Without extra bytes there is no log.txt at all, which keeps the folder at exactly
    // kRecordingBytes: 17 for the inputs (a 12-byte header and a 5-byte blank) and 5 for the end
    // file.
    if (bytes > 0) {
        write_file(folder / "log.txt", std::string());
        // resize_file needs a file that exists, hence the empty write before it. The size pruning
        // counts is therefore the file's length, not the blocks it takes on the disk.
        fs::resize_file(folder / "log.txt", bytes);
    }
    return folder;
}

// The limit is twenty recordings with the new one counted: of 25 old ones the six oldest go, 19
// stay, and the four lookalikes neither go nor use up a place.
TEST_F(SessionFolders, AStartKeepsNineteenOldRecordingsAndWhatIsNoRecording) {
    std::vector<fs::path> old;
    for (int i = 0; i < 25; ++i) {
        old.push_back(old_recording(base(), i));
    }
    // Named like recordings, older than all of them, but none is one.
    write_file(base() / "session-00000000-000000-1" / "notes.txt", std::string("mine"));
    // A recording's inputs begin with KSHSESS1, so the last character of the tag alone makes this
    // folder something else.
    write_file(base() / "session-00000000-000001-1" / "inputs.bin", std::string("KSHSESS2 not this"));
    write_file(base() / "session-00000000-000002-1", std::string("a file"));
    // The link leads to a real recording, so nothing but its being a link keeps it out of the
    // pruning. Removing through it would delete files outside the base folder.
    const fs::path elsewhere = old_recording(dir_.path() / "elsewhere", 99);
    fs::create_directory_symlink(elsewhere, base() / "session-00000000-000003-1");

    const fs::path folder = record();
    for (size_t i = 0; i < old.size(); ++i) {
        // Index 0 is the oldest, so recordings 0 to 5 are gone and 6 to 24 remain.
        EXPECT_EQ(i >= 6, fs::exists(old[i])) << old[i];
    }
    EXPECT_TRUE(fs::exists(folder));
    EXPECT_EQ(19u + 1u + 4u, session_folders(base()).size());
    EXPECT_EQ("mine", text_of(base() / "session-00000000-000000-1" / "notes.txt"));
    EXPECT_TRUE(fs::exists(base() / "session-00000000-000001-1" / "inputs.bin"));
    EXPECT_TRUE(fs::exists(base() / "session-00000000-000002-1"));
    EXPECT_TRUE(fs::exists(elsewhere / "inputs.bin"));
}

TEST_F(SessionFolders, PruningKeepsTheRecordingsUnderFiftyMebibytes) {
    struct Case {
        const char *name;
        std::vector<uint64_t> extra;  // oldest first
        const char *kept;             // '1' for each recording that stays, oldest first
    };
    // Sizes add up from the newest backwards. In the third case 9, 29 and 49 MiB fit and 69 does
    // not, so that recording goes, and so does the one-byte one before it, though it would still
    // have fitted. The last two cases count the 22 bytes of both recordings: 50 MiB exactly is
    // kept, and one byte more drops the older.
    const Case cases[] = {
        {"under the limit", {10 * kMiB, 10 * kMiB, 10 * kMiB}, "111"},
        {"the newest stays whatever its size", {1, 60 * kMiB}, "01"},
        {"once past the limit every older one goes", {1, 20 * kMiB, 20 * kMiB, 20 * kMiB, 9 * kMiB}, "00111"},
        {"exactly at the limit", {50 * kMiB - 2 * kRecordingBytes - 100, 100}, "11"},
        {"a byte over it", {50 * kMiB - 2 * kRecordingBytes - 99, 100}, "01"},
    };
    for (const Case &c : cases) {
        fs::remove_all(base());
        std::vector<fs::path> folders;
        for (size_t i = 0; i < c.extra.size(); ++i) {
            folders.push_back(old_recording(base(), static_cast<int>(i), c.extra[i]));
        }
        // Called with no recording under way, so the newest of the old folders is the one that
        // stays whatever its size.
        kesh_session_prune(base().c_str());
        for (size_t i = 0; i < folders.size(); ++i) {
            // The digits of kept run parallel to extra, so a case needs one digit for each size.
            EXPECT_EQ(c.kept[i] == '1', fs::exists(folders[i])) << c.name << ": recording " << i;
        }
    }
}

// Either link, if followed, would add the 60 MiB file to the older recording and push it past the
// limit: one points at the file, the other at the folder that holds it.
TEST_F(SessionFolders, LinksInsideARecordingCountForNothing) {
    write_file(dir_.path() / "big", std::string());
    fs::resize_file(dir_.path() / "big", 60 * kMiB);
    const fs::path older = old_recording(base(), 1);
    fs::create_symlink(dir_.path() / "big", older / "big");
    fs::create_directory_symlink(dir_.path(), older / "up");
    // A newer recording is needed beside the linked one, since the newest is never pruned for its
    // size and the test would then show nothing.
    old_recording(base(), 2);
    kesh_session_prune(base().c_str());
    EXPECT_TRUE(fs::exists(older / "inputs.bin"));
}

TEST_F(SessionFolders, TheCardCopyTakesTheSlotsRegularFilesOnly) {
    write_file(dir_.path() / "private.txt", std::string("not a save"));
    CardRoot root(cards());
    root.save(0, "BISLPS-03382ABCD", 1)
        .file(0, ".hidden", Bytes{1})
        .link(0, "LINKED", dir_.path() / "private.txt")
        .folder(0, "sub")
        .save(1, "BISLPS-03382EFGH", 2);
    // A plain open of a pipe for reading waits until someone writes to it, so a copy that opened
    // this entry would hang the start.
    ASSERT_EQ(0, ::mkfifo((cards() / "slot0" / "pipe").c_str(), 0600));
    const fs::path folder = record();

    const fs::path slot0 = folder / "card" / "slot0";
    std::vector<std::string> copied;
    // The iterator lists dot files too, so a copied .hidden would show up here.
    for (const auto &entry : fs::directory_iterator(slot0)) {
        copied.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(std::vector<std::string>({"BISLPS-03382ABCD"}), copied);
    EXPECT_EQ(CardRoot::save_bytes("BISLPS-03382ABCD", 1), read_file(slot0 / "BISLPS-03382ABCD"));
    // The copy is readable and writable by its owner alone.
    EXPECT_EQ(fs::perms::owner_read | fs::perms::owner_write,
              fs::status(slot0 / "BISLPS-03382ABCD").permissions() & fs::perms::all);
    EXPECT_EQ(CardRoot::save_bytes("BISLPS-03382EFGH", 2), read_file(folder / "card" / "slot1" / "BISLPS-03382EFGH"));

    // A slot without a folder gets none.
    kesh_native_session_reset_for_test();
    fs::remove_all(base());
    // Slot 0 keeps its files, so the second recording still has a card to copy and lacks only this
    // slot.
    fs::remove_all(cards() / "slot1");
    EXPECT_FALSE(fs::exists(record() / "card" / "slot1"));
}

// The manifest's keys in order and its values, as Python's json module reads it; then the values again
// as the program's own JSON reader sees Python's reading.
struct ReadManifest {
    // The top-level keys in file order, kept apart because Json gives an object's keys back
    // sorted.
    std::vector<std::string> keys;
    Json values;
    std::string text;
};

// Python prints the keys one to a line, then a line of dashes, then the whole object again on a
// single line. If it fails, the test is marked failed but goes on with no keys and a null value.
ReadManifest read_manifest(const fs::path &path) {
    // The hook turns each object into a list of pairs, which keeps the order and would also show a
    // key written twice.
    static constexpr char kScript[] =
        "import json, sys\n"
        "text = open(sys.argv[1], encoding='utf-8').read()\n"
        "print('\\n'.join(key for key, _ in json.loads(text, object_pairs_hook=list)))\n"
        "print('---')\n"
        "print(json.dumps(json.loads(text)))\n";
    const ProgramResult r = run_program("/usr/bin/python3", {"-c", kScript, path.string()});
    EXPECT_TRUE(r.exited && r.exit_status == 0) << r.err;
    ReadManifest read;
    std::istringstream lines(r.out);
    std::string line;
    // The loop swallows the dashes, so the next getline gets the JSON line.
    while (std::getline(lines, line) && line != "---") {
        read.keys.push_back(line);
    }
    std::getline(lines, line);
    read.values = Json::parse(line).value_or(Json());
    read.text = text_of(path);
    return read;
}

TEST_F(SessionFolders, TheManifestLoadsWithItsKeysInOrderAndOneKeyALine) {
    const fs::path disc = dir_.path() / "disc";
    // BIN/FIELD.BIN is left out on purpose: a missing disc file is listed with size -1.
    write_file(disc / "SLPS_033.82", std::string(5, 'x'));
    write_file(disc / "BIN" / "TITLE.BIN", std::string(3, 'x'));
    kesh_native_switch_set_setting(KESH_SWITCH_SKIP_MOVIES, 1);
    fs::create_directories(dir_.path() / "m");
    // One day and 3661 seconds after the epoch is 01:01:01 UTC on 2 January 1970.
    ASSERT_EQ(0, kesh_session_write_manifest((dir_.path() / "m").c_str(), disc.c_str(), 86400 + 3661));

    const ReadManifest read = read_manifest(dir_.path() / "m" / "manifest.json");
    EXPECT_EQ(std::vector<std::string>({"format", "start", "start_mode", "native_rev", "native_dirty", "psrt_pin",
                                        "build_type", "disc_root", "disc_sizes", "mods", "refused_mods", "seed",
                                        "switches", "remaster"}),
              read.keys);
    const Json &v = read.values;
    EXPECT_EQ(1, v.find("format")->as_int(0));
    EXPECT_EQ("1970-01-02T01:01:01Z", v.find("start")->as_string());
    EXPECT_EQ("boot", v.find("start_mode")->as_string());
    EXPECT_EQ(kesh_build_revision, v.find("native_rev")->as_string());
    // The argument is the opposite of the expected value, so a value that is no boolean fails
    // instead of passing by its default. The switches below are read the same way.
    EXPECT_EQ(kesh_build_local_changes, v.find("native_dirty")->as_bool(!kesh_build_local_changes));
    EXPECT_EQ(kesh_build_psrt_revision, v.find("psrt_pin")->as_string());
    EXPECT_EQ(kesh_build_type, v.find("build_type")->as_string());
    EXPECT_EQ(disc.string(), v.find("disc_root")->as_string());
    // Sorted by Json's dump; the order in the file itself is checked on its raw line below.
    EXPECT_EQ(R"({"BIN/FIELD.BIN":-1,"BIN/TITLE.BIN":3,"SLPS_033.82":5})", v.find("disc_sizes")->dump());
    EXPECT_EQ("[]", v.find("mods")->dump());
    EXPECT_EQ("[]", v.find("refused_mods")->dump());
    EXPECT_EQ(Json::Type::Null, v.find("seed")->type());
    EXPECT_EQ("", v.find("remaster")->as_string());
    const Json::Object &switches = v.find("switches")->as_object();
    ASSERT_EQ(size_t{KESH_SWITCH_COUNT}, switches.size());
    for (uint32_t i = 0; i < KESH_SWITCH_COUNT; ++i) {
        const char *name = kesh_native_switch_name(static_cast<KeshSwitch>(i));
        EXPECT_EQ(i == KESH_SWITCH_SKIP_MOVIES, switches.at(name).as_bool(i != KESH_SWITCH_SKIP_MOVIES)) << name;
    }

    std::vector<std::string> lines;
    std::istringstream text(read.text);
    for (std::string line; std::getline(text, line);) {
        lines.push_back(line);
    }
    // Fourteen keys and two braces. With the brace at index 0, lines[i] holds key number i, so
    // disc_sizes, the ninth key, is lines[9].
    ASSERT_EQ(16u, lines.size());
    EXPECT_EQ("{", lines.front());
    EXPECT_EQ("}", lines.back());
    EXPECT_EQ("  \"format\": 1,", lines[1]);
    EXPECT_EQ("  \"disc_sizes\": {\"SLPS_033.82\": 5, \"BIN/FIELD.BIN\": -1, \"BIN/TITLE.BIN\": 3},", lines[9]);
    EXPECT_EQ("  \"mods\": [],", lines[10]);
    // The last key has no comma after it, or the file would not be valid JSON.
    EXPECT_EQ("  \"remaster\": \"\"", lines[14]);
}

TEST_F(SessionFolders, TheManifestSaysWhetherModsWantASeed) {
    const Json seeds[] = {Json(), Json("each new game")};
    for (int wanted = 0; wanted < 2; ++wanted) {
        kesh_native_mod_seed_set_wanted(wanted);
        const fs::path folder = dir_.path() / ("m" + std::to_string(wanted));
        fs::create_directories(folder);
        // A null disc root is accepted.
        ASSERT_EQ(0, kesh_session_write_manifest(folder.c_str(), nullptr, 0));
        EXPECT_EQ(seeds[wanted].dump(), read_manifest(folder / "manifest.json").values.find("seed")->dump());
    }
    // The wish for a seed is not tied to a recording, so it is cleared here for the tests that
    // follow.
    kesh_native_mod_seed_reset();
}

TEST_F(SessionFolders, ManifestTextsStayValidJsonWhateverTheirBytes) {
    // A quote, a backslash, a control character, a byte that starts nothing, a cut three-byte sequence, then
    // a valid two-byte one.
    const std::string root = dir_.str() + "/a\"b\\c\x01" "d\xff" "e\xe2\x82" "\xc3\xa9";
    fs::create_directories(dir_.path() / "m");
    ASSERT_EQ(0, kesh_session_write_manifest((dir_.path() / "m").c_str(), root.c_str(), 0));
    const ReadManifest read = read_manifest(dir_.path() / "m" / "manifest.json");
    // The control character becomes a question mark. The lone 0xff and the cut sequence become one
    // replacement character each, the cut one not one for each of its two bytes, and the valid
    // pair after it comes through unchanged.
    EXPECT_EQ(dir_.str() + "/a\"b\\c?d\xef\xbf\xbd" "e\xef\xbf\xbd\xc3\xa9", read.values.find("disc_root")->as_string());
    // No folder has this name, so every size is -1.
    EXPECT_EQ(R"({"BIN/FIELD.BIN":-1,"BIN/TITLE.BIN":-1,"SLPS_033.82":-1})", read.values.find("disc_sizes")->dump());
}

}  // namespace
}  // namespace kesh::test
