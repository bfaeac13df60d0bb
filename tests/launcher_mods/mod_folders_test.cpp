// The mod library's folders: which folders make rows and where each row is read from, the id a chosen
// folder gives, adding a mod (links copied as links, replacing, nothing half-copied left behind),
// removing one, and the shared mod code reading through whatever files provider the launcher has.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "launcher/core/common/json.h"
#include "launcher/core/mods/mod_library.h"
#include "src/mods/mod_files.h"
#include "tests/support/mod_home.h"
#include "tests/support/faulty_files.h"

namespace {

namespace fs = std::filesystem;
using kesh::launcher::Json;
using kesh::launcher::ModEntry;
using kesh::launcher::ModLibrary;
using kesh::test::ModFolder;
using kesh::test::ModHome;
using kesh::test::shown;

// Used whether the id is absent, not a string or badly formed, so these rows all expect one
// message.
constexpr const char *kNoValidId =
    "its mod.json has no valid id (lowercase letters, digits, dashes and dots, like author.mod-name)";

TEST(ModFolders, UserFoldersHideExampleFoldersOfTheSameName) {
    ModHome home;
    home.add_user(ModFolder("x.mod").set("name", Json("Mine")));
    home.add_example(ModFolder("x.mod").set("name", Json("Example")));
    home.add_example(ModFolder("a.mod"));
    home.add_user(ModFolder(".hidden.mod"));
    kesh::test::write_file(home.user() / "loose.mod", "not a folder");
    kesh::test::write_file(home.examples() / "z.mod", "not a folder");
    // Only x.mod is turned on. The list goes by id, so it does not say which of the two x.mod
    // folders is meant.
    home.write_list("x.mod\n");

    const ModLibrary library = home.library();
    std::vector<ModEntry> rows = library.scan();
    // A plus marks a mod that is on and a minus one that is off. The listed mod comes first and
    // the others follow by name; a dot sorts before letters, so .hidden.mod precedes a.mod.
    EXPECT_EQ("x.mod+ .hidden.mod- a.mod-", shown(rows)) << "dot names are folders too; files are no mods";
    ASSERT_EQ(3u, rows.size());
    EXPECT_EQ("Mine", rows[0].name);
    EXPECT_FALSE(rows[0].bundled);
    EXPECT_TRUE(rows[2].bundled);
    EXPECT_TRUE(rows[2].refused.empty()) << rows[2].refused;

    std::string error;
    // Deletes the user's folder and leaves the list alone, which is why the example of the same id
    // comes back already turned on.
    ASSERT_TRUE(library.remove("x.mod", &error)) << error;
    EXPECT_FALSE(fs::exists(home.user() / "x.mod"));
    rows = library.scan();
    EXPECT_EQ("x.mod+ .hidden.mod- a.mod-", shown(rows)) << "the example shows again, still on";
    EXPECT_EQ("Example", rows[0].name);
    EXPECT_TRUE(rows[0].bundled);

    // With another user folder the list is not found either, so x.mod is off here and the rows are
    // simply in order of name.
    EXPECT_EQ("a.mod- x.mod-", shown(ModLibrary(home.user() / "absent", home.examples(), "SLPS-03382").scan()))
        << "no user folder: the examples alone";
    EXPECT_EQ(".hidden.mod-", shown(ModLibrary(home.user(), "", "SLPS-03382").scan())) << "no example folder";
}

TEST(ModFolders, TheIdOfAChosenFolderIsItsManifestsIdAndNothingElse) {
    const struct {
        const char *name;
        ModFolder mod;
        // Empty when the folder is to be refused; the message is then the one in error.
        std::optional<std::string> id;
        // Byte positions count from 0. The cut-off text {"id": "x.mod" is 14 bytes long, so the
        // missing brace is noticed at byte 14.
        const char *error;
    } cases[] = {
        {"a valid id", ModFolder("author.mod-name"), "author.mod-name", ""},
        {"only the id is looked at", ModFolder("x.mod").set("api", Json(99)).erase("name").folder_name("other"),
         "x.mod", ""},
        {"no mod.json", ModFolder("x.mod").without_manifest(), std::nullopt, "it has no mod.json"},
        {"not JSON, with the reader's message and place", ModFolder("x.mod").manifest_bytes("{\"id\": \"x.mod\""),
         std::nullopt, "its mod.json isn't valid JSON: expected ',' or '}' at byte 14"},
        {"no JSON at all", ModFolder("x.mod").manifest_bytes("id = x.mod"), std::nullopt,
         "its mod.json isn't valid JSON: invalid value at byte 0"},
        {"not an object", ModFolder("x.mod").manifest_bytes("[\"x.mod\"]"), std::nullopt, kNoValidId},
        {"no id", ModFolder("x.mod").erase("id"), std::nullopt, kNoValidId},
        {"an id that is no text", ModFolder("x.mod").set("id", Json(5)), std::nullopt, kNoValidId},
        {"capitals and an underscore", ModFolder("Bad_Id"), std::nullopt, kNoValidId},
        {"a path for an id", ModFolder("x.mod").set("id", Json("../x.mod")), std::nullopt, kNoValidId},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ModHome home;
        const fs::path folder = c.mod.write(home.outside());
        // A value no message would have, so the check below can tell that success leaves the
        // caller's string alone.
        std::string error = "untouched";
        EXPECT_EQ(c.id, ModLibrary::source_id(folder, &error));
        EXPECT_EQ(c.id ? "untouched" : c.error, error);
        // Adding has to agree with source_id on each row. It judges no more than the id, so a mod
        // with an api of 99 and no name is still copied in.
        EXPECT_EQ(c.id, home.library().add(folder, false, &error)) << error;
        // The first half keeps an absent id from being dereferenced. For the folder called "other"
        // this shows that the copy is named by its id, x.mod, and not by the folder it came from.
        EXPECT_EQ(c.id.has_value(), c.id && fs::is_directory(home.user() / *c.id));
    }
}

TEST(ModFolders, AddCopiesTheFolderWithItsLinksAsLinksAndLeavesTheModOff) {
    ModHome home;
    const fs::path personal = home.outside() / "home";
    kesh::test::write_file(personal / "diary.txt", "private");
    // The links are the hard part. Following "home" would copy the user's private files into the
    // mod, and following "loop", which points at its own folder, would never come to an end.
    const fs::path source = ModFolder("x.mod")
                                .script("scripts/main.lua")
                                .file("art/deep/picture.bin", "pixels")
                                .link("home", personal)
                                .link("loop", ".")
                                .link("art/main.lua", "../scripts/main.lua")
                                .write(home.outside());
    // The chosen path is itself a link. That one has to be followed, while the links inside the
    // folder must not be.
    fs::create_symlink(source, home.outside() / "chosen");
    home.write_list("seed=3\n");

    std::string error;
    const ModLibrary library = home.library();
    ASSERT_EQ(std::optional<std::string>("x.mod"), library.add(home.outside() / "chosen", false, &error)) << error;
    const fs::path copy = home.user() / "x.mod";
    EXPECT_FALSE(fs::is_symlink(copy)) << "the chosen folder is copied, even when it was chosen through a link";
    EXPECT_EQ("pixels", kesh::test::read_text(copy / "art/deep/picture.bin"));
    EXPECT_EQ("-- a test script\n", kesh::test::read_text(copy / "scripts/main.lua"));
    // The targets are compared as the text stored in each link. Relative ones must stay relative,
    // so that art/main.lua in the copy leads to the copy's own script and not back to the source.
    const std::map<std::string, fs::path> links = {
        {"home", personal}, {"loop", "."}, {"art/main.lua", "../scripts/main.lua"}};
    for (const auto &[name, target] : links) {
        SCOPED_TRACE(name);
        // Asserted because read_symlink throws on something that is not a link.
        ASSERT_TRUE(fs::is_symlink(copy / name));
        EXPECT_EQ(target, fs::read_symlink(copy / name));
    }
    EXPECT_FALSE(fs::exists(copy / "home" / "home")) << "nothing of the linked folder is copied";

    const std::vector<ModEntry> rows = library.scan();
    EXPECT_EQ("x.mod-", shown(rows));
    EXPECT_TRUE(rows[0].refused.empty()) << rows[0].refused;
    EXPECT_EQ("seed=3\n", home.list()) << "adding leaves mods.ini alone";
}

TEST(ModFolders, AddRefusesOrReplacesAnInstalledModAndTakesTheInstalledFolderAsItIs) {
    ModHome home;
    const fs::path installed = home.add_user(ModFolder("x.mod").file("old.txt", "old"));
    // Has the same id as the installed mod under another folder name, so the clash can only be
    // found by reading the manifest.
    const fs::path chosen = ModFolder("x.mod").file("new.txt", "new").folder_name("download").write(home.outside());
    const ModLibrary library = home.library();
    std::string error;

    EXPECT_EQ(std::nullopt, library.add(chosen, false, &error));
    EXPECT_EQ("a mod with the id x.mod is already installed", error);
    EXPECT_TRUE(fs::exists(installed / "old.txt"));

    // Succeeds without leave to replace, so this case has to be told apart before the id is
    // refused as a duplicate. Copying a folder over itself could otherwise destroy it.
    EXPECT_EQ(std::optional<std::string>("x.mod"), library.add(installed, false, &error)) << "itself, not a copy";
    EXPECT_TRUE(fs::exists(installed / "old.txt"));

    // The second argument is the leave to replace what is installed.
    EXPECT_EQ(std::optional<std::string>("x.mod"), library.add(chosen, true, &error)) << error;
    EXPECT_FALSE(fs::exists(installed / "old.txt")) << "replaced whole, not merged";
    EXPECT_EQ("new", kesh::test::read_text(installed / "new.txt"));
    EXPECT_TRUE(fs::exists(chosen / "new.txt")) << "the chosen folder stays";
}

TEST(ModFolders, AFailedAddSaysWhyAndLeavesNoPartOfTheCopy) {
    ModHome home;
    const ModLibrary library = home.library();
    std::string error;

    // A pipe cannot be copied, so the copy breaks off part-way.
    const fs::path with_pipe = ModFolder("x.mod").file("a.txt", "a").file("z/b.txt", "b").write(home.outside());
    ASSERT_EQ(0, ::mkfifo((with_pipe / "m.pipe").c_str(), 0600));
    EXPECT_EQ(std::nullopt, library.add(with_pipe, false, &error));
    // A position of 0 means the message begins with this text. What follows is the system's
    // wording, so the next check only asks that there is some.
    EXPECT_EQ(0u, error.find("it couldn't be copied into the mods folder: ")) << error;
    EXPECT_GT(error.size(), std::string("it couldn't be copied into the mods folder: ").size());
    EXPECT_FALSE(fs::exists(home.user() / "x.mod"));
    EXPECT_TRUE(fs::is_directory(home.user())) << "the mods folder is made on the way";

    // Something of the mod's name that is no mod folder belongs to the user and stays.
    kesh::test::write_file(home.user() / "y.mod", "notes");
    const fs::path y = ModFolder("y.mod").write(home.outside());
    // Leave to replace covers an installed mod folder, not a plain file that happens to have its
    // name.
    EXPECT_EQ(std::nullopt, library.add(y, true, &error));
    EXPECT_EQ(0u, error.find("it couldn't be copied into the mods folder: ")) << error;
    EXPECT_EQ("notes", kesh::test::read_text(home.user() / "y.mod"));

    // The installed copy cannot be taken away.
    home.add_user(ModFolder("z.mod"));
    const fs::path z = ModFolder("z.mod").write(home.outside());
    // The library was made earlier and still meets these faults, so it looks the files provider up
    // at each call and does not hold on to one.
    kesh::test::FaultyFiles files;
    // Fails for the installed folder alone, so other removals, such as clearing up a copy, still
    // work.
    files.fail_remove = [&](const fs::path &p) { return p == home.user() / "z.mod"; };
    EXPECT_EQ(std::nullopt, library.add(z, true, &error));
    EXPECT_EQ("the installed z.mod couldn't be replaced: " + kesh::test::FaultyFiles::io_error().message(), error);
    // A replacement that fails has to leave the old mod usable.
    EXPECT_TRUE(fs::exists(home.user() / "z.mod" / "mod.json"));
}

TEST(ModFolders, RemoveDeletesOnlyInstalledModsAndSaysWhyNot) {
    ModHome home;
    home.add_user(ModFolder("mine.mod").file("deep/file.txt", "x"));
    home.add_example(ModFolder("example.mod"));
    kesh::test::write_file(home.user() / "file.mod", "notes");
    home.write_list("mine.mod\nexample.mod\n");
    const ModLibrary library = home.library();
    // The order of the rows matters: mine.mod is removed by the fifth and is therefore unknown to
    // the sixth. "../user" must be treated as an unknown name and not followed as a path out of
    // the folder and back.
    const struct {
        const char *id;
        bool removed;
        std::string error;
    } cases[] = {
        {"example.mod", false, "example.mod comes with kesh-native as an example, so it can be turned off but not removed"},
        {"nowhere.mod", false, "there's no mod called nowhere.mod in the mods folder"},
        {"file.mod", false, "there's no mod called file.mod in the mods folder"},
        {"../user", false, "there's no mod called ../user in the mods folder"},
        {"mine.mod", true, "untouched"},
        {"mine.mod", false, "there's no mod called mine.mod in the mods folder"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        std::string error = "untouched";
        EXPECT_EQ(c.removed, library.remove(c.id, &error));
        EXPECT_EQ(c.error, error);
    }
    EXPECT_FALSE(fs::exists(home.user() / "mine.mod"));
    EXPECT_TRUE(fs::exists(home.examples() / "example.mod"));
    EXPECT_TRUE(fs::exists(home.user() / "file.mod"));
    // Would fail if the "../user" row had been taken as a path and had deleted the mods folder
    // itself.
    EXPECT_TRUE(fs::exists(home.user()));
    EXPECT_EQ("mine.mod\nexample.mod\n", home.list()) << "removing leaves mods.ini to the caller";

    home.add_user(ModFolder("stuck.mod"));
    kesh::test::FaultyFiles files;
    files.fail_remove = [](const fs::path &p) { return p.filename() == "stuck.mod"; };
    std::string error;
    EXPECT_FALSE(library.remove("stuck.mod", &error));
    EXPECT_EQ("stuck.mod couldn't be removed: " + kesh::test::FaultyFiles::io_error().message(), error);
}

TEST(ModFolders, InstalledMeansAFolderOfAValidIdInTheUserModsFolder) {
    ModHome home;
    home.add_user(ModFolder("x.mod"));
    home.add_example(ModFolder("e.mod"));
    kesh::test::write_file(home.user() / "f.mod", "");
    fs::create_directories(home.user() / "Upper");
    const ModLibrary library = home.library();
    EXPECT_TRUE(library.installed("x.mod"));
    // Each of these fails on a different rule. e.mod is only an example, f.mod is a file, and
    // Upper is a folder but has a capital letter. The empty id and "." would name the mods folder
    // itself if they were joined to its path.
    for (const char *id : {"e.mod", "f.mod", "Upper", "", ".", "../user", "gone.mod"}) {
        EXPECT_FALSE(library.installed(id)) << id;
    }
}

// Counts the manifest reads that reach the launcher's files provider.
class CountingFiles final : public kesh::test::ForwardingFilesProvider {
public:
    // Keyed by the name of the mod's folder, since each manifest has the same file name. Scripts
    // are keyed by their own name.
    std::map<fs::path, int> manifest_reads;
    std::map<fs::path, int> script_checks;

    std::unique_ptr<std::istream> open_read(const path &p, std::ios_base::openmode mode) override {
        // Counts before passing the call on, so an attempt that fails is counted as well.
        if (p.filename() == "mod.json") ++manifest_reads[p.parent_path().filename()];
        return ForwardingFilesProvider::open_read(p, mode);
    }
    bool is_regular_file(const path &p, std::error_code &e) override {
        if (p.extension() == ".lua") ++script_checks[p.filename()];
        return ForwardingFilesProvider::is_regular_file(p, e);
    }
};

TEST(ModFiles, TheSharedModCodeReadsThroughTheLaunchersFilesProvider) {
    EXPECT_TRUE(kesh::launcher::mod_files_go_through_the_launcher);
    ModHome home;
    home.add_user(ModFolder("a.mod").script("a.lua"));
    home.add_example(ModFolder("b.mod"));
    CountingFiles files;
    const std::vector<ModEntry> rows = home.library().scan();
    ASSERT_EQ(2u, rows.size());
    // One read for each mod means that a scan opens a manifest once and takes the id, the name and
    // the rest from that single reading.
    EXPECT_EQ((std::map<fs::path, int>{{"a.mod", 1}, {"b.mod", 1}}), files.manifest_reads);
    // b.mod has no script and so adds nothing here. A script is checked by asking for its type,
    // once, without being opened by this count.
    EXPECT_EQ((std::map<fs::path, int>{{"a.lua", 1}}), files.script_checks);

    // What the provider answers is what the manifest reader sees.
    kesh::test::FaultyFiles broken;
    broken.fail_read = [](const fs::path &p) { return p.parent_path().filename() == "a.mod"; };
    // An error on asking for the size is enough to refuse the mod. The message is not pinned, only
    // that there is one.
    broken.fail_size = [](const fs::path &p) { return p.parent_path().filename() == "b.mod"; };
    const std::vector<ModEntry> refused = home.library().scan();
    EXPECT_EQ("its mod.json can't be read", refused[0].refused);
    EXPECT_FALSE(refused[1].refused.empty());
}

// A read that breaks off part-way is no whole file, and the shared code is told so.
class BrokenReads final : public kesh::test::ForwardingFilesProvider {
public:
    std::unique_ptr<std::istream> open_read(const path &, std::ios_base::openmode) override {
        // Hands over the beginning of a manifest and then fails, which is different from a file
        // that will not open and from one that is simply short.
        return kesh::test::failing_read_stream("{\"id\": \"a.mod\", ");
    }
};

TEST(ModFiles, AReadThatBreaksOffPartWayReadsAsNoFile) {
    ModHome home;
    const fs::path folder = home.add_user(ModFolder("a.mod"));
    BrokenReads files;
    // A read that fails must not touch the caller's bytes, so the half that did arrive is not left
    // in the string for someone to parse.
    std::string bytes = "kept";
    EXPECT_FALSE(kesh::mods::mod_files_provider().read(folder / "mod.json", bytes));
    EXPECT_EQ("kept", bytes);
    // The player is told that the file can't be read, and not that its JSON is bad, because the
    // partial text does not get as far as the parser.
    EXPECT_EQ("its mod.json can't be read", home.library().scan()[0].refused);
}

TEST(ModFiles, TheLaunchersProviderAnswersAsTheSharedCodeExpects) {
    ModHome home;
    const fs::path folder = home.add_user(ModFolder("a.mod").file("s/b.lua", "b").link("up", ".."));
    kesh::mods::ModFilesProvider &files = kesh::mods::mod_files_provider();
    std::string bytes;
    EXPECT_TRUE(files.read(folder / "s/b.lua", bytes));
    EXPECT_EQ("b", bytes);
    EXPECT_FALSE(files.read(folder / "none", bytes));
    // The file holds the single letter "b", so its size is 1. A missing file has no size at all,
    // which keeps it apart from an empty one.
    EXPECT_EQ(std::optional<std::uint64_t>(1), files.size(folder / "s/b.lua"));
    EXPECT_EQ(std::nullopt, files.size(folder / "none"));
    EXPECT_TRUE(files.is_file(folder / "s/b.lua"));
    EXPECT_FALSE(files.is_file(folder / "s"));
    EXPECT_TRUE(files.is_folder(folder / "s"));
    EXPECT_FALSE(files.is_folder(folder / "none"));

    // An entry is put in beforehand to show that files_under adds to the list and does not clear
    // it.
    std::vector<fs::path> found = {"already"};
    EXPECT_TRUE(files.files_under(folder, found));
    // Starts after the first entry, so that "already" keeps its place while the files found, which
    // come in no fixed order, can be compared.
    std::sort(found.begin() + 1, found.end());
    // Paths are relative to the folder asked about. Folders are not listed, and neither is the
    // link "up", whose target is the parent folder.
    EXPECT_EQ((std::vector<fs::path>{"already", "mod.json", "s/b.lua"}), found) << "the linked folder is not entered";
    EXPECT_FALSE(files.files_under(folder / "none", found));

    EXPECT_TRUE(files.write(folder / "s/c.txt", "c"));
    EXPECT_EQ("c", kesh::test::read_text(folder / "s/c.txt"));
}

}  // namespace
