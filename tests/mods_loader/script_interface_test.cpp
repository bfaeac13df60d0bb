// The `kesh` table as scripts see it: hook handlers, the log, switches, seeds and scenes, the running field's
// money and party (faked), the disc folder's files, "kesh.bytes" buffers and planned byte edits, with the
// host memory of disc reads and planned edits counted against the mod's cap.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "src/cd/cdrom.h"
#include "src/mods/mod_edits.h"
#include "src/mods/mod_registries.h"
#include "src/mods/mod_scripts.h"
#include "tests/mods_loader/field_fakes.h"
#include "tests/mods_loader/loader_fixture.h"
#include "tests/support/bytes.h"
#include "tests/support/compressed_data.h"

namespace kesh::test {
namespace {

namespace fs = std::filesystem;

// What a failing call raises, or "ok".
constexpr const char *kHelpers = "local function err(f, ...) local ok, e = pcall(f, ...) return ok and 'ok' or e end\n";

// Starts a single scripted mod directly, without mods.ini, and calls its hooks by hand. A
// temporary folder stands in for the disc and a fake for the running field, so a test can set both
// up and see what reached them.
class ScriptInterface : public ModsTest {
protected:
    // The base class adds the script functions, so it goes first. The fake field is shared by the
    // whole process and has to be emptied of the last test's money, party and calls.
    void SetUp() override {
        ModsTest::SetUp();
        fake_field() = {};
        ASSERT_EQ(0, kesh_native_cd_set_disc_root(disc.str().c_str()));
    }
    // The scripts are ended here and not left to the fixture's destructor, which would run only
    // after the mods were stopped. The planned edits live outside the fixture and would carry over
    // into the next test.
    void TearDown() override {
        mod.reset();
        kesh::mods::mod_edits().clear_all();
        ModsTest::TearDown();
    }

    // Runs `code` (after the helpers) as the only script of mod "t": its notes, or "error: " and what stopped
    // it.
    std::vector<std::string> run(const std::string &code, bool seeded = false) {
        script_notes().clear();
        std::string error;
        mod = ScriptedMod("t").seeded(seeded).script("main.lua", kHelpers + code).start(files, error);
        // Only the first line of the error is kept, so tests can compare it whole.
        if (mod == nullptr) return {"error: " + error.substr(0, error.find('\n'))};
        return script_notes();
    }
    // The call is a plain function pointer, so the lambdas given can't capture anything: the
    // scripts are passed in, and other values have to be made inside the lambda.
    std::vector<std::string> notes_after(void (*call)(kesh::mods::ModScripts &), kesh::mods::ModScripts &scripts) {
        script_notes().clear();
        call(scripts);
        return script_notes();
    }

    TempDir disc;
    std::unique_ptr<kesh::mods::ModScripts> mod;
};

using Notes = std::vector<std::string>;

TEST_F(ScriptInterface, HandlersRegisterByExactHookNames) {
    // Hook names are matched with their case, so 'Frame' is unknown. The helper calls kesh.on
    // straight from pcall, with no Lua line as the caller, which is why the message has no
    // "main.lua:" in front.
    EXPECT_EQ((Notes{"there's no hook called Frame", "ok"}),
              run("kesh.note(err(kesh.on, 'Frame', print))\n"
                  "kesh.note(err(kesh.on, 'frame', function() kesh.note('frame') end))"));
    EXPECT_NE(std::string::npos, run("kesh.on(print, 'frame')")[0].find("bad argument #1 to 'on' (string expected"));
    EXPECT_NE(std::string::npos, run("kesh.on('nope', 5)")[0].find("bad argument #2 to 'on' (function expected"))
        << "the handler's type is tested before the name";
    // Registering again for the same hook adds a handler and doesn't replace the first; they run
    // in the order they were added.
    run("kesh.on('frame', function() kesh.note('one') end) kesh.on('frame', function() kesh.note('two') end)");
    EXPECT_EQ((Notes{"one", "two"}), notes_after([](kesh::mods::ModScripts &m) { m.hook(KESH_MOD_HOOK_FRAME, 0); }, *mod));
}

// The values are joined by spaces, with a table's own __tostring used, and a call without values
// still writes its prefix. Control characters come out escaped: newline as \n, the others as \x
// and two hex digits, so decimal 27 shows as 1B. Without that a script could write a line that
// looks like the loader's.
TEST_F(ScriptInterface, TheLogWritesOneLineACallAndPrintIsTheLog) {
    const std::string out = said([&] {
        run("kesh.log('a', 1, nil, true, setmetatable({}, {__tostring = function() return 'T' end}))\n"
            "kesh.log()\n"
            "print('line\\nforged [kesh-native] x\\0y\\tz\\27')");
    });
    EXPECT_EQ("[kesh-native] mod t: a 1 nil true T\n"
              "[kesh-native] mod t: \n"
              "[kesh-native] mod t: line\\nforged [kesh-native] x\\x00y\\x09z\\x1B\n",
              out);
}

TEST_F(ScriptInterface, SwitchesSeedsScenesAndTheGame) {
    // Switch settings outlast a single mod and this test, so it is put back to 0 further down. It
    // also shows that a script sees a switch the player set, not just those set by mods.
    kesh_native_switch_set_setting(KESH_SWITCH_SKIP_MOVIES, 1);
    EXPECT_EQ((Notes{"true", "false", "there's no switch called flying", "SLPS-03382", "nil", "nil"}),
              run("kesh.note(kesh.switch('skip_movies')) kesh.note(kesh.switch('always_run'))\n"
                  "kesh.note(err(kesh.switch, 'flying')) kesh.note(kesh.game())\n"
                  "kesh.note(kesh.scene()) kesh.note(kesh.seed())\n"
                  "kesh.on('scene_enter', function() kesh.note(kesh.scene()) end)\n"
                  "kesh.on('game_start', function(seed) kesh.note(seed) kesh.note(kesh.seed()) end)"));
    kesh_native_switch_set_setting(KESH_SWITCH_SKIP_MOVIES, 0);
    EXPECT_EQ(Notes{"12"}, notes_after([](kesh::mods::ModScripts &m) { m.hook(KESH_MOD_HOOK_SCENE_ENTER, 12); }, *mod));
    // Sets the seed for the running game, so the nil from kesh.seed() below comes from the mod not
    // asking, not from a missing seed. The value is above 2147483647 and would turn negative if it
    // passed through a signed 32-bit number.
    kesh_native_mod_seed_set_current(4000000000u);
    EXPECT_EQ((Notes{"nil", "nil"}), notes_after([](kesh::mods::ModScripts &m) {
                  const uint32_t seed = 4000000000u;
                  m.game_start(&seed);
              }, *mod))
        << "a mod that doesn't ask for the seed gets none";
    // The same script, now from a mod that asks for the seed: the handler's argument and
    // kesh.seed() agree.
    run("kesh.on('game_start', function(seed) kesh.note(seed) kesh.note(kesh.seed()) end)", true);
    EXPECT_EQ((Notes{"4000000000", "4000000000"}), notes_after([](kesh::mods::ModScripts &m) {
                  const uint32_t seed = 4000000000u;
                  m.game_start(&seed);
              }, *mod));
    kesh_native_mod_seed_reset();
}

TEST_F(ScriptInterface, MoneyAndThePartyOnlyInsideTheFieldsHooks) {
    // Tries the five field functions one after the other, each in its own protected call, so one
    // refusal doesn't hide the next.
    const std::string probe = "kesh.note(err(kesh.money)) kesh.note(err(kesh.add_money, 1))\n"
                              "kesh.note(err(kesh.spend_money, 1)) kesh.note(err(kesh.party)) kesh.note(err(kesh.heal))\n";
    const Notes outside = {"kesh.money only works inside a hook, while FIELD is running",
                           "kesh.add_money only works inside a hook, while FIELD is running",
                           "kesh.spend_money only works inside a hook, while FIELD is running",
                           "kesh.party only works inside a hook, while FIELD is running",
                           "kesh.heal only works inside a hook, while FIELD is running"};
    // The same probe sits in three places: the main chunk, which run() reports here, and the
    // game_start and file_load handlers called below. Being inside some hook isn't enough; these
    // two don't belong to the field.
    EXPECT_EQ(outside, run(probe + "kesh.on('game_start', function() " + probe + " end)\n" +
                           "kesh.on('file_load', function() " + probe + " end)"));
    EXPECT_EQ(outside, notes_after([](kesh::mods::ModScripts &m) { m.game_start(nullptr); }, *mod));
    EXPECT_EQ(outside, notes_after([](kesh::mods::ModScripts &m) {
                  uint8_t byte = 0;
                  m.file_load("A.BIN", &byte, 1);
              }, *mod));
    // The refusals come before the field is touched, so the fake has recorded no call.
    EXPECT_TRUE(fake_field().calls.empty());

    // Slot 1 stays empty, so the party list has two entries that keep their slot numbers 0 and 2.
    // The member in slot 2 has 0 HP, which still gets listed.
    fake_field().money = 100;
    fake_field().party[0] = {true, 40, 90};
    fake_field().party[2] = {true, 0, 70};
    run("kesh.on('frame', function()\n"
        "  kesh.note(kesh.money())\n"
        "  for _, amount in ipairs({0, -5, 2147483648, 99}) do kesh.note(kesh.spend_money(amount)) end\n"
        "  for _, amount in ipairs({0, -5, 2147483648, 20}) do kesh.note(kesh.add_money(amount)) end\n"
        "  for _, m in ipairs(kesh.party()) do kesh.note(m.slot .. ' ' .. m.hp .. '/' .. m.max_hp) end\n"
        "  kesh.note(kesh.heal(3, 5)) kesh.note(kesh.heal(0, 0)) kesh.note(kesh.heal(-1, 5))\n"
        "  kesh.note(kesh.heal(0, 2147483647)) kesh.note(kesh.heal(2, 5))\n"
        "  kesh.note(err(function() kesh.heal(0, 'x') end))\n"
        "end)");
    // Of the amounts only 99 and 20 pass; 0, -5 and 2147483648 give false. The money goes 100 - 99
    // + 20 = 21. For heal, slots 3 and -1 and the amount 0 give false at once, while slot 2 is
    // passed on to the field and refused there. The error has a line number because a Lua function
    // made the call.
    EXPECT_EQ((Notes{"100", "false", "false", "false", "true", "false", "false", "false", "true", "0 40/90", "2 0/70",
                     "false", "false", "false", "true", "false",
                     "main.lua:9: bad argument #2 to 'heal' (number expected, got string)"}),
              notes_after([](kesh::mods::ModScripts &m) { m.hook(KESH_MOD_HOOK_FRAME, 0); }, *mod));
    EXPECT_EQ((std::vector<std::string>{"spend 99", "add 20", "heal 0 2147483647", "heal 2 5"}), fake_field().calls)
        << "amounts and slots out of range never reach the field";
    // The largest amount is allowed and doesn't overflow: 40 HP rise to the maximum of 90.
    EXPECT_EQ(90, fake_field().party[0].hp);
    EXPECT_EQ(21u, fake_field().money);
}

TEST_F(ScriptInterface, DiscFilesAreReadAndListedByStrictPaths) {
    write_file(disc / "ESK/MAPINFO/DUV_1F00.IMG", std::string_view("scene"));
    write_file(disc / "ESK/B.BIN", std::string_view("b"));
    write_file(disc / "SYSTEM.CNF", std::string_view("cnf"));
    TempDir outside;
    write_file(outside / "SECRET", std::string_view("secret"));
    // The link lies on the disc but leads out of it. Reading it gives nil, and the listings below
    // leave it out.
    fs::create_symlink(outside / "SECRET", disc / "ESK/LINK.BIN");
    const std::string bad = "kesh.disc_file needs a path on the disc like \"ESK/MAPINFO/DUV_1F00.IMG\", not ";
    // 251 + 4 = 255 characters, the longest path accepted: it gives nil because there is no such
    // file, while one more character makes it an error.
    const std::string longest = std::string(251, 'A') + ".BIN";
    // Two kinds of failure are kept apart. A well-formed path that leads to no readable file, a
    // folder included, gives nil; a malformed one raises an error that quotes it. For the empty
    // path the quote is empty, so the message ends after "not ".
    EXPECT_EQ((Notes{"scene", "nil", "nil", "nil", bad + "/SYSTEM.CNF", bad + "ESK//B.BIN", bad + "ESK/../SYSTEM.CNF",
                     bad + "ESK/B .BIN", bad + longest + "X", bad + "", "nil"}),
              run("kesh.note(kesh.disc_file('ESK/MAPINFO/DUV_1F00.IMG')) kesh.note(kesh.disc_file('ESK/NONE.BIN'))\n"
                  "kesh.note(kesh.disc_file('ESK/LINK.BIN')) kesh.note(kesh.disc_file('ESK'))\n"
                  "for _, p in ipairs({'/SYSTEM.CNF', 'ESK//B.BIN', 'ESK/../SYSTEM.CNF', 'ESK/B .BIN', '" +
                  longest + "X', ''}) do\n"
                  "  kesh.note(err(kesh.disc_file, p)) end\n"
                  "kesh.note(kesh.disc_file('" + longest + "'))"));
    // The listing goes down into subfolders, is sorted, and gives paths from the disc's root even
    // when a folder is named, so an entry can be handed to kesh.disc_file as it is. A file or a
    // missing folder gives nil; a trailing slash is an error.
    EXPECT_EQ((Notes{"ESK/B.BIN ESK/MAPINFO/DUV_1F00.IMG SYSTEM.CNF", "ESK/B.BIN ESK/MAPINFO/DUV_1F00.IMG",
                     "nil", "nil",
                     "kesh.disc_files needs a folder on the disc like \"ESK/MAPINFO\", not ESK/"}),
              run("kesh.note(table.concat(kesh.disc_files(), ' ')) kesh.note(table.concat(kesh.disc_files('ESK'), ' '))\n"
                  "kesh.note(kesh.disc_files('SYSTEM.CNF')) kesh.note(kesh.disc_files('NONE'))\n"
                  "kesh.note(err(kesh.disc_files, 'ESK/'))"));
}

TEST_F(ScriptInterface, DiscReadsAndUnpackingCountAgainstTheModsMemory) {
    // Sparse files: a read of one costs no disc space.
    const auto sized = [&](const char *name, uintmax_t size) {
        write_file(disc / name, std::string_view(""));
        fs::resize_file(disc / name, size);
    };
    sized("SMALL.BIN", 10'000'000);
    sized("HALF.BIN", 20'000'000);
    sized("HUGE.BIN", 40'000'000);
    // While a file is handed over, its bytes exist twice. 10 MB need 20 and fit in the 32; 20 MB
    // need 40 and don't; 40 MB are too much even once. Caught by pcall, the failure leaves the
    // script running.
    EXPECT_EQ((Notes{"10000000", "not enough memory", "not enough memory", "still running"}),
              run("kesh.note(#kesh.disc_file('SMALL.BIN'))\n"
                  "kesh.note(err(kesh.disc_file, 'HALF.BIN'))\n"  // its bytes twice: the host's and the script's
                  "kesh.note(err(kesh.disc_file, 'HUGE.BIN'))\n"
                  "kesh.note('still running')"));
    // The same failure without pcall stops the mod, and the message then names the cap.
    EXPECT_EQ(Notes{"error: it used more than its 32 MB of memory"}, run("kesh.disc_file('HUGE.BIN')"));

    // Expanding holds the expanded bytes until the script's string has them: beside 30 MB of the script's
    // own, 2 MB expanded twice does not fit, though once would.
    write_file(disc / "PACKED.BIN", compress_resource(Bytes(2'000'000, 0)));
    // The loop keeps 300 strings of 100,000 bytes each, the 30 MB. Once they are dropped and
    // collected the same call succeeds, which also shows that the failed one didn't leave its
    // bytes counted against the mod.
    EXPECT_EQ((Notes{"not enough memory", "2000000", "kesh.unpack got bytes that aren't a compressed file from the disc"}),
              run("local p = kesh.disc_file('PACKED.BIN')\n"
                  "local hog = {} for i = 1, 300 do hog[i] = string.rep('x', 99999) .. '.' end\n"
                  "kesh.note(err(kesh.unpack, p))\n"
                  "hog = nil collectgarbage()\n"
                  "kesh.note(#kesh.unpack(p))\n"
                  "kesh.note(err(kesh.unpack, 'x'))"));
}

TEST_F(ScriptInterface, BytesBuffersReadAndWriteLittleEndianNumbers) {
    // Little-endian, 1, 2, 3, 4 read as 0x04030201, which is 67305985. A write takes the signed
    // and the unsigned range of its width, for one byte -128 to 255. The refused writes change
    // nothing, so the end shows just the 0x80 of -128. With both offset -1 and value 300 wrong,
    // the offset is reported.
    EXPECT_EQ((Notes{"4", "67305985", "offset 1 is outside the 4 bytes (offsets start at 0)", "ok", "ok",
                     "256 doesn't fit in 1 byte", "-129 doesn't fit in 1 byte", "65536 doesn't fit in 2 bytes",
                     "4294967296 doesn't fit in 4 bytes", "offset -1 is outside the 4 bytes (offsets start at 0)",
                     "offset 4 is outside the 4 bytes (offsets start at 0)", "\x80\x02\x03\x04"}),
              run("local b = kesh.bytes('\\1\\2\\3\\4')\n"
                  "kesh.note(#b) kesh.note(b:u32(0)) kesh.note(err(b.u32, b, 1))\n"
                  "kesh.note(err(b.u8, b, 0, 255)) kesh.note(err(b.u8, b, 0, -128))\n"
                  "kesh.note(err(b.u8, b, 0, 256)) kesh.note(err(b.s8, b, 0, -129)) kesh.note(err(b.u16, b, 0, 65536))\n"
                  "kesh.note(err(b.s32, b, 0, 4294967296)) kesh.note(err(b.u8, b, -1, 300))\n"
                  "kesh.note(err(b.u8, b, 4)) kesh.note(b:string())"));
    // The bytes are FF 7F 00 80, so offset 0 gives 0x7FFF and offset 2 gives 0x8000, which is
    // -32768 signed and 32768 unsigned. The s or u in a name matters for reading; when writing,
    // u32 takes -2147483648 and s32 takes 4294967295.
    EXPECT_EQ((Notes{"32767", "-32768", "32768", "-1", "255", "-2147483648", "4294967295"}),
              run("local b = kesh.bytes('\\255\\127\\0\\128')\n"
                  "kesh.note(b:s16(0)) kesh.note(b:s16(2)) kesh.note(b:u16(2)) kesh.note(b:s8(0)) kesh.note(b:u8(0))\n"
                  "b:u32(0, -2147483648) kesh.note(b:s32(0)) b:s32(0, 4294967295) kesh.note(b:u32(0))"));
    // The method is taken from a buffer but called on a plain table, so it has to check what it is
    // given before using it as a buffer.
    EXPECT_NE(std::string::npos, run("kesh.bytes('ab').u8({}, 0)")[0].find("kesh.bytes expected"));
}

// The main chunk's call is refused, and the others are made in game_start, where the arguments get
// tested one rule at a time.
TEST_F(ScriptInterface, EditsArePlannedOnlyInGameStartWithCheckedArguments) {
    const std::string needs = "kesh.edit needs an offset from 0 and something to put there";
    EXPECT_EQ(Notes{"kesh.edit only works in game_start, where a mod plans what it'll change"},
              run("kesh.note(err(kesh.edit, 'A.BIN', 0, 'x'))\n"
                  "kesh.on('game_start', function()\n"
                  "  kesh.note(err(kesh.edit, 'A.BIN', 0, ''))\n"
                  "  kesh.note(err(kesh.edit, 'A.BIN', -1, 'x'))\n"
                  "  kesh.note(err(kesh.edit, 'A.BIN', 2147483647, 2, 1))\n"
                  "  kesh.note(err(kesh.edit, 'A.BIN', 2147483646, 1, 1))\n"
                  "  kesh.note(err(kesh.edit, 'A.BIN', 0, 3, 1))\n"
                  "  kesh.note(err(kesh.edit, 'A.BIN', -1, 2, 70000))\n"
                  "  kesh.note(err(kesh.edit, '../A.BIN', 0, 'x'))\n"
                  "  kesh.note(err(function() kesh.edit('A.BIN', 0.5, 'x') end))\n"
                  "end)"));
    // An edit's end, offset plus size, may be at most 2147483647: one byte at 2147483646 is fine,
    // two bytes at 2147483647 are not. With both offset -1 and value 70000 wrong, the value is
    // reported, so it is checked before the offset.
    EXPECT_EQ((Notes{needs, needs, needs, "ok",
                     "kesh.edit changes 1, 2 or 4 bytes for a number, not 3; give a string for other sizes",
                     "70000 doesn't fit in 2 bytes",
                     "kesh.edit needs a path on the disc like \"ESK/MAPINFO/DUV_1F00.IMG\", not ../A.BIN",
                     "main.lua:11: bad argument #2 to 'edit' (number has no integer representation)"}),
              notes_after([](kesh::mods::ModScripts &m) { m.game_start(nullptr); }, *mod));
    // Just the one accepted edit was recorded; the refused ones left nothing behind.
    EXPECT_EQ(1u, kesh::mods::mod_edits().count("t"));

    std::string error;
    kesh::mods::mod_edits().clear_all();
    // Four bytes at 0x10 cover 0x10 to 0x13, so one byte at 0x13 meets the last of them. Paths are
    // compared without regard to case, though the message spells the path as the script did.
    ASSERT_TRUE(kesh::mods::mod_edits().add("other", "A.BIN", 0x10, "abcd", error));
    run("kesh.on('game_start', function() kesh.note(err(kesh.edit, 'a.bin', 0x13, 1, 1)) end)");
    EXPECT_EQ(Notes{"its edit to a.bin at 0x13 overlaps one other made at 0x10; two mods can't change the same bytes"},
              notes_after([](kesh::mods::ModScripts &m) { m.game_start(nullptr); }, *mod));
}

TEST_F(ScriptInterface, PlannedEditsHoldTheirBytesUntilTheNextGameStart) {
    // Three edits of 9 MB do not fit beside the string that makes them; two do, game after game.
    run("local nine = string.rep('x', 9000000)\n"
        "kesh.on('game_start', function()\n"
        "  local planned = 0\n"
        "  for i = 0, 2 do\n"
        "    if pcall(kesh.edit, 'A.BIN', i * 9000000, nine) then planned = planned + 1 end\n"
        "  end\n"
        "  kesh.note(planned)\n"
        "end)");
    for (int game = 0; game < 3; ++game) {
        // The hook is called directly here, so the edits have to be dropped by hand. The script's
        // string takes 9 MB and two edits 18, which makes 27 of 32; if dropping them didn't give
        // the memory back, the second game would plan fewer than two. The edits lie end to end, so
        // none is refused for overlapping.
        kesh::mods::mod_edits().clear_all();
        EXPECT_EQ(Notes{"2"}, notes_after([](kesh::mods::ModScripts &m) { m.game_start(nullptr); }, *mod)) << game;
    }
}

TEST_F(ScriptInterface, TheSurfaceListsTheFunctionsInTheirOrder) {
    const std::vector<std::string> surface = kesh::mods::ModScripts::api_surface();
    const std::vector<std::string> functions = {
        "kesh.on",    "kesh.log",  "kesh.switch", "kesh.money",     "kesh.add_money", "kesh.spend_money",
        "kesh.party", "kesh.heal", "kesh.scene",  "kesh.game",      "kesh.seed",      "kesh.option",
        "kesh.disc_file", "kesh.disc_files", "kesh.unpack", "kesh.bytes", "kesh.random", "kesh.edit"};
    // Finds the start of the block through its second name, kesh.log, and steps back one. The
    // names are then compared as one run, so an extra function in between or a changed order
    // fails.
    const auto first = std::find(surface.begin(), surface.end(), "kesh.log") - 1;
    ASSERT_LT(first, surface.end());
    EXPECT_EQ(functions, std::vector<std::string>(first, first + static_cast<std::ptrdiff_t>(functions.size())));
    EXPECT_EQ("hook artifact_award", surface.back());
    // print is the very same function as kesh.log, not a copy that behaves alike. A negative seed
    // for kesh.random is accepted and gives an object with an int method.
    EXPECT_EQ((Notes{"true", "function"}), run("kesh.note(print == kesh.log) kesh.note(type(kesh.random(-1).int))"));
}

}  // namespace
}  // namespace kesh::test
