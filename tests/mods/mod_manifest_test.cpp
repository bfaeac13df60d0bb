// Reading "mod.json": every refusal with its sentence, the size limit, what a full manifest holds,
// ids, and bad bytes that must end in a sentence too.
#include "src/mods/mod_manifest.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/support/memory_mod_files.h"
#include "tests/support/mod_folder.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using kesh::launcher::Json;
using kesh::mods::ModManifest;
using kesh::mods::read_manifest;
using kesh::test::MemoryModFiles;
using kesh::test::ModFolder;

// The serial of the running game unless a test passes another. ModFolder's own manifest is for the
// same serial, so an unchanged folder gets past the game check.
constexpr std::string_view kJapan = "SLPS-03382";

// Throws on malformed text, so that a typing mistake in a fixture is reported as such and isn't
// taken for a refusal by the code under test.
Json J(std::string_view text) {
    std::optional<Json> value = Json::parse(text);
    if (!value) throw std::invalid_argument("bad fixture JSON: " + std::string(text));
    return *value;
}

// A valid option whose members after "id" are `rest`.
Json option(std::string_view rest) { return J(R"({"id":"speed",)" + std::string(rest) + "}"); }
// A bare member with no comma around it. Whoever joins it to other members adds the comma, as in
// "name":"S", followed by this text.
constexpr std::string_view kTwoChoices = R"("choices":[{"id":"slow","name":"Slow"},{"id":"fast","name":"Fast"}])";
// A list of one option, the shape that the "options" key takes.
Json options_with(std::string_view rest) { return Json(Json::Array{option(rest)}); }

// The two results of one read_manifest call, kept together so that a test can check that a refusal
// gives a sentence and no manifest.
struct Read {
    std::optional<ModManifest> manifest;
    std::string error;
};

Read read_memory(const ModFolder &mod, std::string_view game = kJapan,
                 const std::function<void(MemoryModFiles &, const fs::path &)> &fault = {}) {
    // This becomes the provider as soon as it is constructed and has to live until read_manifest
    // returns. Each call makes its own, so files and faults don't carry over from one read to the
    // next.
    MemoryModFiles files;
    const fs::path folder = mod.add_to(files, "/mods");
    // The fault runs after the files are added, since it needs the folder's path, and before the
    // read it is meant to break.
    if (fault) fault(files, folder);
    // The error starts with text in it, so that a refusal must replace the text and not append to
    // it, and a successful read can be seen to leave it alone.
    Read r{std::nullopt, "earlier text"};
    r.manifest = read_manifest(folder, game, r.error);
    return r;
}

// One way to spoil a good manifest. The change is applied to a fresh "author.mod" folder. The
// sentence is a std::string and not a C string because one row's sentence holds a zero byte.
struct Refusal {
    const char *name;
    std::function<void(ModFolder &)> change;
    std::string sentence;
};

// The sentences are compared whole, so a change of wording in the reader has to be made here too.
// Byte positions count from 0: {"id": is 6 bytes long and its text ends at byte 6, while the
// duplicate key is reported at byte 18, the closing brace, after the second value has been read.
const std::vector<Refusal> &refusals() {
    // Several keys need a minimum "api": relations 2, the F1 toggle 3, options 4, the seed 5 and
    // per_game 6. Rows that test such a level set "api" one below it. Other rows carry a second
    // fault on purpose, such as a missing name with "api" 9, to pin down which one is reported.
    // The 59 given for the switch name with a zero byte is 48 for the words before it, 10 for
    // always_run and 1 for the zero byte.
    static const std::vector<Refusal> rows = {
        {"no manifest", [](ModFolder &m) { m.without_manifest(); }, "it has no mod.json"},
        {"top-level list", [](ModFolder &m) { m.manifest_bytes("[]"); }, "its mod.json isn't a JSON object"},
        {"top-level text", [](ModFolder &m) { m.manifest_bytes("\"mod\""); }, "its mod.json isn't a JSON object"},
        {"truncated", [](ModFolder &m) { m.manifest_bytes(R"({"id":)"); },
         "its mod.json isn't a JSON object: unexpected end of text at byte 6"},
        {"duplicate key", [](ModFolder &m) { m.manifest_bytes(R"({"id":"a","id":"b"})"); },
         "its mod.json isn't a JSON object: duplicate object key at byte 18"},
        {"no id", [](ModFolder &m) { m.erase("id"); }, "its mod.json has no \"id\""},
        {"empty id", [](ModFolder &m) { m.set("id", ""); }, "its mod.json has no \"id\""},
        {"id a number", [](ModFolder &m) { m.set("id", 5); }, "its mod.json has no \"id\""},
        {"id with a capital", [](ModFolder &m) { m.set("id", "Author.mod").folder_name("Author.mod"); },
         "its id \"Author.mod\" has to be lowercase letters, digits, dashes and dots, like author.mod-name"},
        {"id not the folder's", [](ModFolder &m) { m.set("id", "my.mod").folder_name("my-mod"); },
         "its folder is named my-mod, but its mod.json says its id is my.mod"},
        {"no name", [](ModFolder &m) { m.erase("name"); }, "its mod.json has no \"name\""},
        {"empty name", [](ModFolder &m) { m.set("name", ""); }, "its mod.json has no \"name\""},
        {"no version", [](ModFolder &m) { m.erase("version"); }, "its mod.json has no \"version\""},
        {"version a number", [](ModFolder &m) { m.set("version", 1); }, "its mod.json has no \"version\""},
        {"author not text", [](ModFolder &m) { m.set("author", 5); }, "its mod.json's \"author\" has to be text"},
        {"description null", [](ModFolder &m) { m.set("description", Json()); },
         "its mod.json's \"description\" has to be text"},
        {"two-number version", [](ModFolder &m) { m.set("version", "1.0"); },
         "its version \"1.0\" has to be three numbers, like 1.0.0"},
        {"version with a suffix", [](ModFolder &m) { m.set("version", "1.0.0-beta"); },
         "its version \"1.0.0-beta\" has to be three numbers, like 1.0.0"},
        {"no game", [](ModFolder &m) { m.erase("game"); },
         "its mod.json doesn't say which game it's for (\"game\": \"SLPS-03382\", or a list of serials)"},
        {"empty game list", [](ModFolder &m) { m.set("game", J("[]")); },
         "its mod.json doesn't say which game it's for (\"game\": \"SLPS-03382\", or a list of serials)"},
        {"game list with a number", [](ModFolder &m) { m.set("game", J(R"(["SLPS-03382", 5])")); },
         "its mod.json doesn't say which game it's for (\"game\": \"SLPS-03382\", or a list of serials)"},
        {"game a number", [](ModFolder &m) { m.set("game", 3382); },
         "its mod.json doesn't say which game it's for (\"game\": \"SLPS-03382\", or a list of serials)"},
        {"another edition", [](ModFolder &m) { m.set("game", "SLUS-04417"); },
         "it's for SLUS-04417, and this is the Japanese Selvane (SLPS-03382)"},
        {"other editions", [](ModFolder &m) { m.set("game", J(R"(["SLUS-04417","SLES-00001"])")); },
         "it's for SLUS-04417 or SLES-00001, and this is the Japanese Selvane (SLPS-03382)"},
        {"no api", [](ModFolder &m) { m.erase("api"); }, "its mod.json doesn't say which mod API it's for (\"api\": 1)"},
        {"api a real",
         [](ModFolder &m) {
             // The whole manifest is written out so that the number stays 1.0 in the text. The
             // other keys are valid, which leaves the real number as the one thing to refuse,
             // although its value equals 1.
             m.manifest_bytes(R"({"api":1.0,"game":"SLPS-03382","id":"author.mod","name":"N","version":"1.0.0"})");
         },
         "its mod.json doesn't say which mod API it's for (\"api\": 1)"},
        {"api 0", [](ModFolder &m) { m.set("api", 0); }, "its mod.json doesn't say which mod API it's for (\"api\": 1)"},
        {"api as text", [](ModFolder &m) { m.set("api", "6"); }, "its mod.json doesn't say which mod API it's for (\"api\": 1)"},
        {"api too new", [](ModFolder &m) { m.set("api", 7); },
         "it needs mod API 7, and this kesh-native has 6. It needs a newer kesh-native"},
        {"first fault wins", [](ModFolder &m) { m.erase("name").set("api", 9); }, "its mod.json has no \"name\""},
        {"switches a list", [](ModFolder &m) { m.set("switches", J("[]")); },
         "its mod.json's \"switches\" has to be an object of switch names and true or false"},
        {"unknown switch", [](ModFolder &m) { m.set("switches", J(R"({"always_walk":true})")); },
         "it sets a switch this kesh-native doesn't have: always_walk"},
        {"switch in another case", [](ModFolder &m) { m.set("switches", J(R"({"Always_run":true})")); },
         "it sets a switch this kesh-native doesn't have: Always_run"},
        {"switch name with a zero byte", [](ModFolder &m) { m.set("switches", J(R"({"always_run\u0000":true})")); },
         std::string("it sets a switch this kesh-native doesn't have: always_run\0", 59)},
        {"switch value a number", [](ModFolder &m) { m.set("switches", J(R"({"always_run":1,"zzz":true})")); },
         "its switch always_run has to be true or false"},
        {"scripts a text", [](ModFolder &m) { m.set("scripts", "main.lua"); },
         "its mod.json's \"scripts\" has to be a list of .lua files"},
        {"script a number", [](ModFolder &m) { m.set("scripts", J("[5]")); },
         "a script it lists isn't a path inside its folder"},
        {"script empty", [](ModFolder &m) { m.set("scripts", J(R"([""])")); },
         "a script it lists isn't a path inside its folder"},
        {"script absolute", [](ModFolder &m) { m.set("scripts", J(R"(["/main.lua"])")); },
         "a script it lists isn't a path inside its folder"},
        {"script with a backslash", [](ModFolder &m) { m.set("scripts", J(R"(["a\\main.lua"])")); },
         "a script it lists isn't a path inside its folder"},
        {"script with a drive", [](ModFolder &m) { m.set("scripts", J(R"(["c:main.lua"])")); },
         "a script it lists isn't a path inside its folder"},
        {"script above the folder", [](ModFolder &m) { m.file("up.lua", "").set("scripts", J(R"(["../author.mod/up.lua"])")); },
         "a script it lists isn't a path inside its folder"},
        {"script with a parent step", [](ModFolder &m) { m.set("scripts", J(R"(["a/../main.lua"])")); },
         "a script it lists isn't a path inside its folder"},
        {"script with a zero byte", [](ModFolder &m) { m.file("a", "").set("scripts", J(R"(["a\u0000.lua"])")); },
         "a script it lists isn't a path inside its folder"},
        {"script only an extension", [](ModFolder &m) { m.set("scripts", J(R"([".lua"])")); },
         "its script .lua isn't a .lua file"},
        {"script in capitals", [](ModFolder &m) { m.file("main.LUA", "").set("scripts", J(R"(["main.LUA"])")); },
         "its script main.LUA isn't a .lua file"},
        {"script missing", [](ModFolder &m) { m.script("main.lua").set("scripts", J(R"(["main.lua","gone.lua"])")); },
         "its script gone.lua is missing"},
        {"script a folder", [](ModFolder &m) { m.file("dir.lua/inner", "").set("scripts", J(R"(["dir.lua"])")); },
         "its script dir.lua is missing"},
        {"requires a list", [](ModFolder &m) { m.set("requires", J("[]")); },
         "its mod.json's \"requires\" has to be an object of mod ids and versions, like {\"author.mod\": \">=1.0.0\"}"},
        {"optional a text", [](ModFolder &m) { m.set("optional", "b"); },
         "its mod.json's \"optional\" has to be an object of mod ids and versions, like {\"author.mod\": \">=1.0.0\"}"},
        {"incompatible a number", [](ModFolder &m) { m.set("incompatible", 1); },
         "its mod.json's \"incompatible\" has to be an object of mod ids and versions, like {\"author.mod\": \">=1.0.0\"}"},
        {"relation to no mod id", [](ModFolder &m) { m.set("requires", J(R"({"b":"*","Bad":"*"})")); },
         "its mod.json's \"requires\" names Bad, which isn't a mod id"},
        {"relation range with a space", [](ModFolder &m) { m.set("optional", J(R"({"b":">= 1.0.0"})")); },
         "its mod.json's \"optional\" gives b a version that isn't \"*\" or a range like \">=1.0.0 <2.0.0\""},
        {"relation range a number", [](ModFolder &m) { m.set("incompatible", J(R"({"b":1})")); },
         "its mod.json's \"incompatible\" gives b a version that isn't \"*\" or a range like \">=1.0.0 <2.0.0\""},
        {"load_after a text", [](ModFolder &m) { m.set("load_after", "b"); },
         "its mod.json's \"load_after\" has to be a list of mod ids"},
        {"load_after with a number", [](ModFolder &m) { m.set("load_after", J(R"(["b",5])")); },
         "its mod.json's \"load_after\" has something that isn't a mod id"},
        {"load_after with a bad id", [](ModFolder &m) { m.set("load_after", J(R"(["-b"])")); },
         "its mod.json's \"load_after\" has something that isn't a mod id"},
        {"relations at api 1", [](ModFolder &m) { m.set("api", 1).set("load_after", J(R"(["b"])")); },
         "its mod.json says how it goes with other mods, which needs \"api\": 2"},
        {"toggle not a flag", [](ModFolder &m) { m.set("in_game_toggle", "yes"); },
         "its mod.json's \"in_game_toggle\" has to be true or false"},
        {"toggle at api 2", [](ModFolder &m) { m.set("api", 2).set("in_game_toggle", true); },
         "its mod.json asks for a switch in F1, which needs \"api\": 3"},
        {"options an object", [](ModFolder &m) { m.set("options", J("{}")); },
         "its mod.json's \"options\" has to be a list of options"},
        {"empty options at api 3", [](ModFolder &m) { m.set("api", 3).set("options", J("[]")); },
         "its mod.json has options, which need \"api\": 4"},
        {"option a number", [](ModFolder &m) { m.set("options", J("[5]")); },
         "each of its options needs an id of lowercase letters, digits and underscores, starting with a letter"},
        {"option id with a digit first", [](ModFolder &m) { m.set("options", J(R"([{"id":"1speed"}])")); },
         "each of its options needs an id of lowercase letters, digits and underscores, starting with a letter"},
        {"option without a name", [](ModFolder &m) { m.set("options", options_with(kTwoChoices)); },
         "its option speed needs a name"},
        {"per_game not a flag", [](ModFolder &m) { m.set("options", options_with(R"("name":"S","per_game":1)")); },
         "its option speed's \"per_game\" has to be true or false"},
        {"per_game at api 5",
         [](ModFolder &m) { m.set("api", 5).set("options", options_with(R"("name":"S","per_game":true)")); },
         "its option speed is kept per game, which needs \"api\": 6"},
        {"option description not text", [](ModFolder &m) { m.set("options", options_with(R"("name":"S","description":[])")); },
         "its option speed's description has to be text"},
        {"option without choices", [](ModFolder &m) { m.set("options", options_with(R"("name":"S")")); },
         "its option speed needs a list of two or more choices"},
        {"option with one choice",
         [](ModFolder &m) { m.set("options", options_with(R"("name":"S","choices":[{"id":"a","name":"A"}])")); },
         "its option speed needs a list of two or more choices"},
        {"choice not an object",
         [](ModFolder &m) { m.set("options", options_with(R"("name":"S","choices":[{"id":"a","name":"A"},"b"])")); },
         "its option speed's choice 2 has to be an object with an id and a name"},
        {"choice with a bad id",
         [](ModFolder &m) { m.set("options", options_with(R"("name":"S","choices":[{"id":"A","name":"A"},{}])")); },
         "its option speed's choice 1 needs an id of lowercase letters, digits and underscores, starting with a letter"},
        {"choice without a name",
         [](ModFolder &m) { m.set("options", options_with(R"("name":"S","choices":[{"id":"a","name":"A"},{"id":"b"}])")); },
         "its option speed's choice 2 needs a name"},
        {"choice description not text",
         [](ModFolder &m) {
             // The second choice is empty and so faulty as well. The sentence names choice 1,
             // which shows that choices are checked in order and that the first fault ends the
             // reading.
             m.set("options", options_with(R"("name":"S","choices":[{"id":"a","name":"A","description":1},{}])"));
         },
         "its option speed's choice 1's description has to be text"},
        {"choice switches a list",
         [](ModFolder &m) {
             // The complaint is the one a bad top-level "switches" gets, but it begins with the
             // option and the choice, so that the mod's writer can find the place.
             m.set("options", options_with(R"("name":"S","choices":[{"id":"a","name":"A","switches":[]},{}])"));
         },
         "its option speed's choice 1's \"switches\" has to be an object of switch names and true or false"},
        {"choice sets an unknown switch",
         [](ModFolder &m) {
             // Unlike a "switches" of the wrong type, an unknown switch gets the same sentence
             // here as at the top level, with no mention of the option or choice.
             m.set("options", options_with(R"("name":"S","choices":[{"id":"a","name":"A","switches":{"nope":true}},{}])"));
         },
         "it sets a switch this kesh-native doesn't have: nope"},
        {"two choices of one id",
         [](ModFolder &m) { m.set("options", options_with(R"("name":"S","choices":[{"id":"a","name":"A"},{"id":"a","name":"B"}])")); },
         "its option speed has two choices called a"},
        {"default names no choice",
         [](ModFolder &m) { m.set("options", options_with(R"("name":"S","default":"none",)" + std::string(kTwoChoices))); },
         "its option speed's \"default\" has to be the id of one of its choices"},
        {"default a number",
         [](ModFolder &m) { m.set("options", options_with(R"("name":"S","default":1,)" + std::string(kTwoChoices))); },
         "its option speed's \"default\" has to be the id of one of its choices"},
        {"two options of one id",
         [](ModFolder &m) {
             // The option is complete and valid by itself, so using it twice leaves the repeated
             // id as the one fault.
             const Json one = option(R"("name":"S",)" + std::string(kTwoChoices));
             m.set("options", Json(Json::Array{one, one}));
         },
         "it has two options called speed"},
        {"seed not a flag", [](ModFolder &m) { m.set("seed", 1); }, "its mod.json's \"seed\" has to be true or false"},
        {"seed at api 4", [](ModFolder &m) { m.set("api", 4).set("seed", true); },
         "its mod.json asks for a seed, which needs \"api\": 5"},
    };
    // The table is a static local: it is built on the first call and stays until the program ends,
    // so the reference remains good.
    return rows;
}

TEST(ReadManifest, RefusesEveryFaultWithItsSentence) {
    for (const Refusal &row : refusals()) {
        // A new folder for each row, because the changes would otherwise pile up. A row that gives
        // another id sets the folder's name as well, since the two have to agree; one row makes
        // them differ on purpose.
        ModFolder mod("author.mod");
        row.change(mod);
        const Read r = read_memory(mod);
        // EXPECT lets the loop go on after a failure, so one run shows all rows that went wrong,
        // each by its name.
        EXPECT_FALSE(r.manifest.has_value()) << row.name;
        EXPECT_EQ(row.sentence, r.error) << row.name;
    }
}

TEST(ReadManifest, FailuresOfTheProviderHaveTheirSentences) {
    const ModFolder mod = ModFolder("author.mod").script("main.lua");
    // The manifest is there but reading it fails, which must not be reported as "it has no
    // mod.json".
    Read r = read_memory(mod, kJapan, [](MemoryModFiles &files, const fs::path &folder) {
        files.fail_read(folder / "mod.json");
    });
    EXPECT_EQ("its mod.json can't be read", r.error);
    // The manifest lists main.lua through set, which adds no file, whereas script, used for the
    // folder above, adds the file too.
    r = read_memory(ModFolder("author.mod").set("scripts", J(R"(["main.lua"])")));
    EXPECT_EQ("its script main.lua is missing", r.error);
}

TEST(ReadManifest, TakesAManifestUpToItsLimit) {
    // Compact JSON filled to an exact size with a key the reader ignores.
    const auto sized = [](size_t total) {
        const std::string head = R"({"api":6,"game":"SLPS-03382","id":"author.mod","name":"N","padding":")";
        const std::string tail = R"(","version":"1.0.0"})";
        // The padding fills what the fixed parts leave: head is 69 bytes and tail 20, so a total
        // of 65536 takes 65447 x's. The total must not be smaller than head and tail together, or
        // the unsigned subtraction wraps round.
        return ModFolder("author.mod").manifest_bytes(head + std::string(total - head.size() - tail.size(), 'x') + tail);
    };
    // 65536 bytes is the largest manifest taken, and one byte more is refused. The second read on
    // this line is there to print the sentence if the first is refused.
    EXPECT_TRUE(read_memory(sized(65536)).manifest.has_value()) << read_memory(sized(65536)).error;
    EXPECT_EQ("its mod.json is too big", read_memory(sized(65537)).error);
}

TEST(ReadManifest, GivesTheRunningEditionInItsSentences) {
    struct Case {
        std::string_view game;
        std::string sentence;
    };
    // The manifest is for SLPS-03382 in both cases and the running game is what changes. A serial
    // without a region name still gives a whole sentence, "the Selvane (SLES-00001)".
    for (const Case &c : {Case{"SLUS-04417", "it's for SLPS-03382, and this is the North American Selvane (SLUS-04417)"},
                          Case{"SLES-00001", "it's for SLPS-03382, and this is the Selvane (SLES-00001)"}}) {
        EXPECT_EQ(c.sentence, read_memory(ModFolder("author.mod"), c.game).error) << c.game;
    }
    // The serial in the example follows the running game, so the advice fits the edition that the
    // player has.
    EXPECT_EQ("its mod.json doesn't say which game it's for (\"game\": \"SLUS-04417\", or a list of serials)",
              read_memory(ModFolder("author.mod").erase("game"), "SLUS-04417").error);
    // One matching serial anywhere in the list is enough; here it is the second.
    EXPECT_TRUE(read_memory(ModFolder("author.mod").set("game", J(R"(["SLPS-03382","SLUS-04417"])")), "SLUS-04417")
                    .manifest.has_value());
}

TEST(ReadManifest, ReadsEveryKeyInKeyOrder) {
    // Keys and members out of order in the file, as a mod may write them.
    const std::string text = R"({
        "version": "01.002.0003", "name": "Full Mod", "id": "author.full", "api": 6,
        "author": "Someone", "description": "Does it all.", "game": ["SLUS-04417", "SLPS-03382"],
        "switches": {"skip_movies": false, "always_run": true},
        "scripts": ["scripts/main.lua", "a//b.lua", "./c.lua"],
        "requires": {"z.lib": ">=1.0.0 <2.0.0", "b.lib": "*"},
        "optional": {"c.extra": "1.2.3"},
        "incompatible": {"d.bad": "<3.0.0"},
        "load_after": ["y.mod", "x.mod"],
        "in_game_toggle": true, "seed": true, "unknown": [1, 2],
        "options": [
            {"id": "speed", "name": "Speed", "per_game": true, "default": "fast", "choices": [
                {"id": "slow", "name": "Slow", "description": "Calm."},
                {"id": "fast", "name": "Fast", "switches": {"skip_battles": true, "quick_room_changes": false}}]},
            {"id": "look", "name": "Look", "description": "How it looks.", "choices": [
                {"id": "plain", "name": "Plain"}, {"id": "fancy", "name": "Fancy"}]}]
    })";
    // The manifest spells two scripts "a//b.lua" and "./c.lua", while the files are added under
    // their plain paths, so the lookup has to treat both spellings as the same file.
    const ModFolder mod = ModFolder("author.full")
                              .manifest_bytes(text)
                              .file("scripts/main.lua", "")
                              .file("a/b.lua", "")
                              .file("c.lua", "");
    const Read r = read_memory(mod);
    // ASSERT, because the lines below dereference the manifest.
    ASSERT_TRUE(r.manifest.has_value()) << r.error;
    // A successful read leaves the caller's error text as it was, so an empty error is no sign of
    // success; the returned optional is.
    EXPECT_EQ("earlier text", r.error);
    const ModManifest &m = *r.manifest;
    EXPECT_EQ("author.full", m.id);
    EXPECT_EQ("Full Mod", m.name);
    // The version is kept as written, for showing, next to its parsed numbers. Leading zeros are
    // allowed and dropped in parsing: 01.002.0003 becomes 1, 2, 3.
    EXPECT_EQ("01.002.0003", m.version);
    EXPECT_EQ((kesh::mods::ModVersion{1, 2, 3}), m.parsed_version);
    EXPECT_EQ("Someone", m.author);
    EXPECT_EQ("Does it all.", m.description);
    // A list keeps the order of the file, here with the running game second.
    EXPECT_EQ((std::vector<std::string>{"SLUS-04417", "SLPS-03382"}), m.games);
    EXPECT_EQ(6, m.api);
    // Members of an object come out sorted by name: the file has skip_movies before always_run.
    // Tests and callers can't learn the written order from the result.
    EXPECT_EQ((kesh::mods::SwitchSettings{{"always_run", true}, {"skip_movies", false}}), m.switches);
    // Script paths keep their written spelling as well as their order; "a//b.lua" isn't tidied to
    // "a/b.lua".
    EXPECT_EQ((std::vector<std::string>{"scripts/main.lua", "a//b.lua", "./c.lua"}), m.scripts);
    using Relations = std::vector<kesh::mods::ModRelation>;
    // These come from the key "requires", and "optional" goes to works_with. They are sorted by
    // mod id, so b.lib is ahead of z.lib, and each range stays as text.
    EXPECT_EQ((Relations{{"b.lib", "*"}, {"z.lib", ">=1.0.0 <2.0.0"}}), m.needs);
    EXPECT_EQ((Relations{{"c.extra", "1.2.3"}}), m.works_with);
    EXPECT_EQ((Relations{{"d.bad", "<3.0.0"}}), m.incompatible);
    // This one is a list and not an object, so y.mod stays before x.mod.
    EXPECT_EQ((std::vector<std::string>{"y.mod", "x.mod"}), m.load_after);
    EXPECT_TRUE(m.in_game_toggle);
    EXPECT_TRUE(m.seed);
    ASSERT_EQ(2u, m.options.size());
    const kesh::mods::ModOption &speed = m.options[0];
    EXPECT_EQ("speed", speed.id);
    EXPECT_EQ("Speed", speed.name);
    EXPECT_TRUE(speed.per_game);
    // The default is kept as an index into the choices and not as an id: "fast" is the second
    // choice, so 1.
    EXPECT_EQ(1u, speed.default_choice);
    ASSERT_EQ(2u, speed.choices.size());
    EXPECT_EQ("Calm.", speed.choices[0].description);
    // The switches of a choice follow the same rule as those of the mod and are sorted by name.
    EXPECT_EQ((kesh::mods::SwitchSettings{{"quick_room_changes", false}, {"skip_battles", true}}), speed.choices[1].switches);
    const kesh::mods::ModOption &look = m.options[1];
    EXPECT_EQ("How it looks.", look.description);
    // An option that names no default takes its first choice.
    EXPECT_EQ(0u, look.default_choice);
    EXPECT_FALSE(look.per_game);
    EXPECT_EQ("fancy", look.choices[1].id);
}

TEST(ReadManifest, KeysFreeBelowTheirLevelAreAccepted) {
    // Empty relations need no level; an empty option list needs "api" 4 and gives no options.
    struct Case {
        const char *name;
        std::function<void(ModFolder &)> change;
    };
    // What needs a level is a relation that is really there or a flag set to true, so an empty
    // object and false pass at a lower one. An options list differs: even an empty one is refused
    // at "api" 3, as the refusals show, and accepted at 4.
    for (const Case &c : {Case{"empty requires at api 1", [](ModFolder &m) { m.set("api", 1).set("requires", J("{}")); }},
                          Case{"empty options at api 4", [](ModFolder &m) { m.set("api", 4).set("options", J("[]")); }},
                          Case{"toggle and seed off at api 1",
                               [](ModFolder &m) { m.set("api", 1).set("in_game_toggle", false).set("seed", false); }},
                          Case{"per_game off at api 4", [](ModFolder &m) {
                                   // The comma at the end of this fragment joins it to the choices
                                   // that follow. Without it the fixture would be malformed and J
                                   // would throw.
                                   m.set("api", 4).set("options", options_with(R"("name":"S","per_game":false,)" +
                                                                               std::string(kTwoChoices)));
                               }}}) {
        // The folder starts out valid, so a refusal here can come only from what the row changed.
        ModFolder mod("author.mod");
        c.change(mod);
        const Read r = read_memory(mod);
        EXPECT_TRUE(r.manifest.has_value()) << c.name << ": " << r.error;
    }
}

TEST(ReadManifest, BadBytesEndInASentence) {
    // Every cut of a good manifest before its closing brace is malformed JSON.
    const std::string whole = ModFolder("author.mod").set("options", options_with(R"("name":"S",)" + std::string(kTwoChoices)))
                                  .manifest_text();
    // Cut 0 is an empty manifest, which has to give the same kind of sentence and not count as a
    // missing file. The cuts also fall inside strings, between keys and in the nested choices.
    for (size_t cut = 0; cut < whole.rfind('}'); ++cut) {
        const Read r = read_memory(ModFolder("author.mod").manifest_bytes(whole.substr(0, cut)));
        // ASSERT stops at the first bad cut, since neighbouring cuts would probably fail alike and
        // bury the report.
        ASSERT_FALSE(r.manifest.has_value()) << cut;
        ASSERT_TRUE(r.error.starts_with("its mod.json isn't a JSON object")) << cut << ": " << r.error;
    }
    // 20000 opening and 20000 closing brackets with the text around them make 40012 bytes, below
    // the 65536 limit. So it is the parser's depth limit that refuses this and not the size check,
    // and the deep nesting ends in a sentence and not in an exhausted stack.
    const std::string deep = R"({"options":)" + std::string(20000, '[') + std::string(20000, ']') + "}";
    EXPECT_TRUE(read_memory(ModFolder("author.mod").manifest_bytes(deep)).error.starts_with(
        "its mod.json isn't a JSON object: nesting too deep at byte "));

    std::string many = R"({"api":6,"game":"SLPS-03382","id":"author.mod","name":"N","version":"1.0.0","options":[)";
    // Each option takes at least 91 bytes, so 10000 of them come to over 900000, far past the
    // limit. The ids differ, so that the size is the one thing wrong with this manifest.
    for (int i = 0; i < 10000; ++i) many += R"({"id":"o)" + std::to_string(i) + R"(","name":"O",)" + std::string(kTwoChoices) + "},";
    // Each option was added with a comma after it, and the last comma becomes the bracket that
    // closes the list.
    many.back() = ']';
    many += "}";
    EXPECT_EQ("its mod.json is too big", read_memory(ModFolder("author.mod").manifest_bytes(many)).error);
    // A single value of 1048576 bytes is refused by the same limit as many small ones.
    EXPECT_EQ("its mod.json is too big",
              read_memory(ModFolder("author.mod").set("description", std::string(1 << 20, 'd'))).error);
}

TEST(ReadManifest, ReadsAFolderOnTheDisk) {
    kesh::test::TempDir dir;
    // Uses the real disk provider, where a listed script may be a link. This link leads to a file
    // in the same folder, so it counts as present and keeps its own name in the result.
    const fs::path folder = ModFolder("author.mod")
                                .script("scripts/main.lua")
                                .file("real.lua", "")
                                .link("linked.lua", "real.lua")
                                .set("scripts", J(R"(["scripts/main.lua","linked.lua"])"))
                                .write(dir.path());
    std::string error;
    const std::optional<ModManifest> m = read_manifest(folder, kJapan, error);
    ASSERT_TRUE(m.has_value()) << error;
    EXPECT_EQ((std::vector<std::string>{"scripts/main.lua", "linked.lua"}), m->scripts);
    // The comma operator runs the read first and then yields error, so the comparison sees the new
    // sentence. A folder that doesn't exist gets the same one as a folder without a manifest.
    EXPECT_EQ("it has no mod.json", (read_manifest(dir / "other.mod", kJapan, error), error));
}

TEST(ModIds, FollowTheirSyntax) {
    struct Case {
        std::string id;
        bool mod, option;
    };
    // A mod id may start with a digit and hold double dashes, but a dot needs something on both
    // sides, so "a." and "a..b" fail. A dash can follow a dot yet can't come first. An option id
    // starts with a letter and takes underscores but no dashes or dots. Both kinds may be 64
    // characters long and not 65.
    for (const Case &c : {Case{"author.mod-name", true, false}, Case{"a", true, true}, Case{"x--y", true, false},
                          Case{"a.-b", true, false}, Case{"9lives", true, false}, Case{"speed_2", false, true},
                          Case{"-a", false, false}, Case{"a.", false, false}, Case{"a..b", false, false},
                          Case{"Abc", false, false}, Case{"_a", false, false}, Case{"", false, false},
                          Case{"a b", false, false}, Case{std::string(64, 'a'), true, true},
                          Case{std::string(65, 'a'), false, false}}) {
        // Each text goes through both checks, as neither kind includes the other: "9lives" is just
        // a mod id and "speed_2" just an option id. The quotes in the message make an empty id
        // visible.
        EXPECT_EQ(c.mod, kesh::mods::valid_mod_id(c.id)) << '"' << c.id << '"';
        EXPECT_EQ(c.option, kesh::mods::valid_option_id(c.id)) << '"' << c.id << '"';
    }
}

}  // namespace
