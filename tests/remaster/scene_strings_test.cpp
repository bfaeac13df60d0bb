// The scene files' string tables rebuilt from a synthetic translation: which tables are replaced, the files'
// bytes and header offsets behind the table moved, the choice labels kept in the disc's order, leading line
// breaks kept, the dump, and every file left as it is where nothing may be replaced.
#include "tests/support/translation_fixture.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "src/cd/cdrom.h"
#include "src/core/little_endian.h"
#include "src/remaster/disc_hook.h"
#include "src/remaster/scene_strings.h"
#include "tests/support/hd_archives.h"

namespace kesh::test {
namespace {

// The scene's member in the archive is found from this name: lowered and without folder or
// extension it gives map01a.
constexpr char kScene[] = "ESK/MAPINFO/MAP01A.IMG";
// Ten 4-byte header offsets take 40 bytes and kBefore takes 8, so the table starts at 48. Changing
// the length of kBefore means changing this too.
constexpr size_t kTableStart = 48;
const std::string kBefore = "HEADBLK.";
const std::string kBehind = "TAILDATA";

// A scene information file: the header's ten offsets, 8 bytes, the string table (its end at byte 12), then
// 8 bytes behind it. Offset 0 points at the bytes before the table, 4 and 5 at and past the bytes behind.
Bytes scene_file(const std::vector<std::string> &strings) {
    // Each string's u16 offset counts from the table's start, so the first one equals the size of
    // the offset list. For {"a", "b"} the offsets are 4 and 6, the table is 8 bytes, its end is 56
    // and the file is 64 bytes long.
    ByteWriter table;
    size_t at = 2 * strings.size();
    for (const std::string &s : strings) {
        table.u16le(static_cast<uint16_t>(at));
        at += s.size() + 1;
    }
    for (const std::string &s : strings) {
        table.text(s).u8(0);
    }
    const size_t end = kTableStart + table.size();
    ByteWriter out;
    for (uint32_t offset : {uint32_t{40}, uint32_t{0}, uint32_t{kTableStart}, uint32_t(end), uint32_t(end),
                            uint32_t(end + kBehind.size()), uint32_t{0}, uint32_t{0}, uint32_t{0}, uint32_t{0}}) {
        out.u32le(offset);
    }
    out.text(kBefore).bytes(table.data()).text(kBehind);
    return out.take();
}

// The file's strings, read back through its header and table offsets.
std::vector<std::string> strings_of(const Bytes &file) {
    const uint32_t start = le::read_u32(file.data() + 8);
    const uint32_t end = le::read_u32(file.data() + 12);
    std::vector<std::string> out;
    // No count is stored: the first string begins right after the offset list, so its offset
    // halved is the number of strings, 4 / 2 = 2 for two strings. This needs a table with at least
    // one string.
    const size_t count = le::read_u16(file.data() + start) / 2;
    for (size_t i = 0; i < count; ++i) {
        const size_t at = start + le::read_u16(file.data() + start + 2 * i);
        EXPECT_LT(at, end);
        out.emplace_back(reinterpret_cast<const char *>(file.data() + at));
    }
    return out;
}

// Numbered members "0" ... of the given texts.
std::vector<std::pair<std::string, std::string>> numbered(const std::vector<std::string> &texts) {
    // The key is the string's index in decimal, which is how a translated string is matched to the
    // disc's string of the same number.
    std::vector<std::pair<std::string, std::string>> out;
    for (size_t i = 0; i < texts.size(); ++i) {
        out.emplace_back(std::to_string(i), texts[i]);
    }
    return out;
}

// Adds to the translation fixture a one-member archive and a single call of the replacement on a
// file held in memory.
class SceneStrings : public TranslationTest {
protected:
    // The file after the replacement, in a buffer of `room` bytes (the file's size plus 256 when 0).
    Bytes replaced(const Bytes &file, const char *name = kScene, size_t room = 0) {
        Bytes buffer(file);
        // The spare room is filled with 0xEE rather than zeros, so a string terminator the rebuild
        // left out would not be there by luck.
        buffer.resize(room != 0 ? room : file.size() + 256, 0xEE);
        const int32_t size =
            kesh_remaster_text_scene(name, buffer.data(), static_cast<int32_t>(file.size()), buffer.size());
        // The returned size is the file's new length, or the old one when nothing was replaced, so
        // the trimmed buffer can be compared whole with the input.
        buffer.resize(static_cast<size_t>(size));
        return buffer;
    }
    // Each call overwrites the previous archive, so only the member named last exists. The file
    // has to be written before use() selects the text.
    void archive(const std::string &member, const std::vector<std::string> &texts) {
        remaster_text_open(0);  // the archive is read again
        write("text/FR_FR.psb.m", translation_archive({{member, numbered(texts)}}));
        ASSERT_TRUE(use(3));
    }
};

TEST_F(SceneStrings, ATableIsReplacedOnlyWhereTheTranslationCoversItsStrings) {
    struct Case {
        const char *what;
        std::vector<std::string> disc;
        std::vector<std::string> translation;
        std::vector<std::string> expected;  // empty: the file is left as it is
    };
    // A translation must have as many strings as the disc, or one fewer if the disc's last is
    // empty. Choices, split by 0x07 on the disc and by E2 97 8E in the translation, are judged
    // string by string: with one label too few, string 0 stays the disc's while string 1 is still
    // replaced. Leading 0x01 breaks come from the disc, and the translation's own "\n" does not
    // add a second. Two labels are swapped when their yes and no stand the other way round, so
    // each position keeps its meaning; three are never swapped.
    const std::vector<Case> cases = {
        {"all five", {"a", "b", "c", "d", "e"}, {"A", "B", "C", "D", "E"}, {"A", "B", "C", "D", "E"}},
        {"more strings than the disc", {"a", "b", "c", "d", "e"}, {"A", "B", "C", "D", "E", "F"}, {}},
        {"four, the disc's last empty", {"a", "b", "c", "d", ""}, {"A", "B", "C", "D"}, {"A", "B", "C", "D", ""}},
        {"four, the disc's last not empty", {"a", "b", "c", "d", "e"}, {"A", "B", "C", "D"}, {}},
        {"one choice fewer keeps the disc's", {"Go?\x07" "a\x07" "b", "x"}, {"Va ?\xE2\x97\x8E" "a", "X"},
         {"Go?\x07" "a\x07" "b", "X"}},
        {"leading line breaks kept", {"\x01\x01Hello", "\x01Hi"}, {"Salut", "\nCoucou"},
         {"\x01\x01Salut", "\x01" "Coucou"}},
        {"yes then no on the disc, no first in the translation", {"Go?\x07Yes\x07No"},
         {"Aller ?\xE2\x97\x8ENon\xE2\x97\x8EOui"}, {"Aller ?\x07Oui\x07Non"}},
        {"already in the disc's order", {"Go?\x07No\x07Yes"}, {"Aller ?\xE2\x97\x8ENon\xE2\x97\x8EOui"},
         {"Aller ?\x07Non\x07Oui"}},
        {"three choices stay unswapped", {"Go?\x07Yes\x07No\x07Maybe"},
         {"Aller ?\xE2\x97\x8ENon\xE2\x97\x8EOui\xE2\x97\x8EPeut-etre"}, {"Aller ?\x07Non\x07Oui\x07Peut-etre"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        archive("map01a", c.translation);
        const Bytes disc = scene_file(c.disc);
        const Bytes out = replaced(disc);
        if (c.expected.empty()) {
            EXPECT_EQ(disc, out);
            continue;
        }
        EXPECT_EQ(c.expected, strings_of(out));
        const uint32_t end = le::read_u32(out.data() + 12);
        // With four strings and an empty fifth, 10 bytes of offsets and 9 of text make 19, so one
        // byte of padding brings the table to 20.
        EXPECT_EQ(0u, (end - kTableStart) % 4) << "the rebuilt table is a multiple of 4 bytes";
        EXPECT_EQ(out.size(), end + kBehind.size());
        EXPECT_EQ(kBehind, std::string(out.begin() + end, out.end()));
        EXPECT_EQ(40u, le::read_u32(out.data()));
        EXPECT_EQ(kTableStart, le::read_u32(out.data() + 8));
        // Offsets 4 and 5 pointed at or past the old end, so they follow the table's growth, while
        // offset 0 stays at 40.
        EXPECT_EQ(end, le::read_u32(out.data() + 16));
        EXPECT_EQ(end + kBehind.size(), le::read_u32(out.data() + 20));
        // A zero offset must stay zero and not have the growth added.
        EXPECT_EQ(0u, le::read_u32(out.data() + 4));
    }
}

TEST_F(SceneStrings, BadFilesAndMissingTranslationsLeaveTheFileAsItIs) {
    archive("map01a", {"Alpha", "Beta"});
    const Bytes good = scene_file({"a", "b"});
    Bytes past_end = good;
    // The table's end lies one byte past the end of the file.
    le::write_u32(past_end.data() + 12, static_cast<uint32_t>(good.size() + 1));
    Bytes reversed = good;
    // The start is set to the end, so the table has no bytes at all.
    le::write_u32(reversed.data() + 8, le::read_u32(good.data() + 12));
    Bytes no_strings = good;
    // A first offset of 0 gives a count of zero strings.
    le::write_u16(no_strings.data() + kTableStart, 0);
    Bytes string_outside = good;
    // The second string's offset points far beyond the table.
    le::write_u16(string_outside.data() + kTableStart + 2, 0x7FFF);
    // The 39-byte file is one byte short of the ten header offsets.
    for (const Bytes &file : {Bytes(good.begin(), good.begin() + 39), past_end, reversed, no_strings, string_outside}) {
        EXPECT_EQ(file, replaced(file));
    }
    EXPECT_EQ(good, replaced(good, "ESK/MAPINFO/MAP02.IMG")) << "no member for the scene";
    // "Alpha" and "Beta" need 4 + 6 + 5 bytes, padded to 16, where the disc's table has 8. The
    // file would grow from 64 to 72 bytes, and the buffer holds only 64.
    EXPECT_EQ(good, replaced(good, kScene, good.size())) << "the grown file does not fit its buffer";
    // This comes last because the checks above need the text switched on to show that something
    // else stopped the replacement.
    kesh_native_remaster_set_text(0);
    EXPECT_EQ(good, replaced(good)) << "remaster text off";
}

TEST_F(SceneStrings, TheMemberIsTheLoweredFileNameOrItsLastLetterUpperCased) {
    const Bytes disc = scene_file({"a"});
    // Both file names lower to map01a, yet this archive holds only map01A, so the lookup has to
    // try the second spelling as well.
    archive("map01A", {"Upper"});
    EXPECT_EQ(std::vector<std::string>{"Upper"}, strings_of(replaced(disc, "ESK/MAPINFO/MAP01A.IMG")));
    archive("map01a", {"Lower"});
    EXPECT_EQ(std::vector<std::string>{"Lower"}, strings_of(replaced(disc, "ESK/MAPINFO/Map01A.IMG")));
}

TEST_F(SceneStrings, TheDumpHoldsTheRebuiltTable) {
    archive("map01a", {"Bonjour", "Au revoir"});
    const TempDir dump;
    const ScopedEnv env("KESH_REMASTER_TEXT_DUMP", dump.str().c_str());
    const Bytes out = replaced(scene_file({"hello", "bye"}));
    std::ifstream in(dump / "FR_FR_map01a.bin", std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    const Bytes written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The dump is the table alone, from its first offset to the new end with the padding, without
    // header or the bytes behind.
    EXPECT_EQ(Bytes(out.begin() + kTableStart, out.begin() + le::read_u32(out.data() + 12)), written);
}

TEST_F(SceneStrings, ASceneFileReadThroughTheDiscLayerComesBackTranslated) {
    // Scene 0's file, read as the field reads it, with the remaster's disc hook installed.
    const TempDir disc;
    // The literal is split after \x01 because a hex escape takes every hex digit that follows, and
    // the b of "bye" would become part of it.
    const Bytes file = scene_file({"hello", "\x01" "bye", "Go?\x07Yes\x07No"});
    std::filesystem::create_directories(disc / "ESK/MAPINFO");
    std::ofstream(disc / "ESK/MAPINFO/INIT_MAP.IMG", std::ios::binary)
        .write(reinterpret_cast<const char *>(file.data()), static_cast<std::streamsize>(file.size()));
    ASSERT_EQ(0, kesh_native_cd_set_disc_root(disc.str().c_str()));
    archive("init_map", {"Bonjour tout le monde", "Salut", "Aller ?\xE2\x97\x8ENon\xE2\x97\x8EOui"});
    const TempDir dump;
    const ScopedEnv env("KESH_REMASTER_TEXT_DUMP", dump.str().c_str());
    kesh_native_cd_set_replacement(replace_map);
    Bytes buffer(4096, 0xEE);
    // The capture spans both the read and the wait, so the message is caught whichever of them
    // prints it.
    testing::internal::CaptureStderr();
    // The size returned is already the grown one, but the buffer is examined only after the queue
    // has emptied.
    const int32_t size = cdrom_queue_read_room(1548, buffer.data(), buffer.size());
    cdrom_wait_queue_empty();
    const std::string said = testing::internal::GetCapturedStderr();
    // The hook is global to the process and would otherwise stay installed for later tests.
    kesh_native_cd_set_replacement(nullptr);
    ASSERT_GT(size, static_cast<int32_t>(file.size()));
    buffer.resize(static_cast<size_t>(size));
    EXPECT_EQ((std::vector<std::string>{"Bonjour tout le monde", "\x01Salut", "Aller ?\x07Oui\x07Non"}), strings_of(buffer));
    // The header's offsets behind the table moved by its growth, the others kept; the bytes behind it moved.
    const uint32_t end = le::read_u32(buffer.data() + 12);
    // The disc's table is 28 bytes and ends at 76. The rebuilt one needs 51, padded to 52, and
    // ends at 100, so the growth is 24.
    const uint32_t growth = end - le::read_u32(file.data() + 12);
    for (size_t i = 0; i < 10; ++i) {
        const uint32_t before = le::read_u32(file.data() + 4 * i);
        // An offset equal to the old end counts as behind the table: 76 becomes 100 and 84 becomes
        // 108, while 0, 40 and 48 stay.
        EXPECT_EQ(before >= le::read_u32(file.data() + 12) ? before + growth : before, le::read_u32(buffer.data() + 4 * i))
            << "offset " << i;
    }
    EXPECT_EQ(kBehind, std::string(buffer.begin() + end, buffer.end()));
    std::ifstream in(dump / "FR_FR_init_map.bin", std::ios::binary);
    const Bytes written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(Bytes(buffer.begin() + kTableStart, buffer.begin() + end), written);
    // Comparing the whole capture also shows that nothing else was printed during the read.
    EXPECT_EQ("[kesh-native] The Remaster's FR_FR text for init_map, 3 of 3 strings.\n", said);
}

// The result is 1 for yes, 2 for no and 0 for neither. Case and surrounding punctuation, spaces or
// underscores do not matter, as "__ yes!" shows, but the whole word must match: "Yesterday" and
// "Nobody" give 0, as do an empty label and a lone underscore.
TEST(SceneChoiceWords, LabelsAreYesNoOrNeither) {
    const std::vector<std::pair<std::string, int>> cases = {
        {"Yes", 1}, {"__ yes!", 1}, {"AYE", 1}, {"Oui", 1}, {"s\xC3\xAD", 1}, {"si", 1}, {"\xE3\x81\xAF\xE3\x81\x84", 1},
        {"\xE5\xA5\xBD", 1}, {"No", 2}, {"nein", 2}, {"Non.", 2}, {"\xEC\x95\x84\xEB\x8B\x88\xEC\x9A\x94", 2},
        {"\xE4\xB8\x8D", 2}, {"Yesterday", 0}, {"Nobody", 0}, {"Maybe", 0}, {"", 0}, {"_", 0},
    };
    for (const auto &[label, kind] : cases) {
        EXPECT_EQ(kind, yes_or_no(label.data(), label.size())) << label;
    }
}

}  // namespace
}  // namespace kesh::test
