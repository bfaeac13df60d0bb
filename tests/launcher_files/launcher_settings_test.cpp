// "launcher.json": the reader's fallbacks, corrupt files moved aside, and the writer's form.

#include <ctime>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

#include "launcher/core/common/atomic_file.h"
#include "launcher/core/common/launcher_settings.h"
#include "tests/launcher_files/folder_names.h"
#include "tests/support/bytes.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using kesh::launcher::Installation;
using kesh::launcher::LauncherSettings;
using Status = LauncherSettings::LoadStatus;
using kesh::test::names_in;

namespace {

// Drives LauncherSettings against a launcher.json in a temporary folder: loading, saving and
// reading the language alone. A load case starts from a default record, applies a small function
// to it to make the expected one, and compares that whole with what was loaded. Text that can't be
// read as a JSON object makes the load corrupt and costs the file its name, while a single bad
// value merely falls back. The text here is the exact form of a saved default record: keys in
// alphabetical order, two spaces of indent and a final newline.
const char *const kDefaultFile = R"({
  "active_installation": null,
  "check_updates_on_startup": true,
  "games_root": "",
  "installations": {},
  "language": "",
  "last_image_directory": "",
  "last_seen_version": "",
  "ownership_notice_acknowledged": false,
  "record_sessions": false,
  "remaster_root": "",
  "retired_installations": [],
  "save_roots": {},
  "schema": 1,
  "theme": "system",
  "use_remaster": true
}
)";

// Gives the same data path as installation() does, "/games/SLPS-03382/data" for SLPS-03382, so the
// two can be compared after a load. The arguments go in unescaped, so they must hold no quotes or
// backslashes.
std::string installation_json(const char *kind, const char *release) {
    return std::string(R"({"kind": ")") + kind + R"(", "data_path": "/games/)" + release + R"(/data", "release": ")" +
           release + R"("})";
}

// The record that a "managed" installation_json of the same release should load as. The hashes and
// the installation id keep their defaults, since the JSON leaves them out.
Installation installation(const char *release) {
    Installation i;
    i.kind = Installation::Kind::Managed;
    i.data_path = std::string("/games/") + release + "/data";
    i.release_id = release;
    return i;
}

}  // namespace

TEST(LauncherSettings, FilesLoadAsTheFallbacksSay) {
    struct Case {
        const char *name;
        std::string text;
        Status status;
        std::string message;  // for Corrupt: before "; the unreadable file was kept as ..."
        std::function<void(LauncherSettings &)> expect;  // makes the expected record from the defaults
    };
    // For the cases whose expected record is simply the defaults, because the file is corrupt or
    // holds no usable value.
    const auto nothing = [](LauncherSettings &) {};
    // Byte positions in the messages count from 0 and name the place where the text ran out: the
    // "broken" text is 10 bytes long with its trailing space, so its end is at byte 10. Theme
    // names are case-sensitive, so "Dark" falls back where "dark" is taken.
    const std::vector<Case> cases = {
        {"array", "[]", Status::Corrupt, "the settings file is not a JSON object", nothing},
        {"lone text", R"("settings")", Status::Corrupt, "the settings file is not a JSON object", nothing},
        {"empty file", "", Status::Corrupt, "unexpected end of text at byte 0", nothing},
        {"broken", R"({"theme": )", Status::Corrupt, "unexpected end of text at byte 10", nothing},
        {"empty object", "{}", Status::Loaded, "", nothing},
        {"theme Dark", R"({"theme": "Dark"})", Status::Loaded, "", nothing},
        {"theme dark", R"({"theme": "dark"})", Status::Loaded, "",
         [](LauncherSettings &s) { s.theme = LauncherSettings::Theme::Dark; }},
        {"theme light", R"({"theme": "light"})", Status::Loaded, "",
         [](LauncherSettings &s) { s.theme = LauncherSettings::Theme::Light; }},
        {"theme number", R"({"theme": 2})", Status::Loaded, "", nothing},
        {"member of another release",
         R"({"installations": {"SLUS-04417": )" + installation_json("managed", "SLPS-03382") + "}}", Status::Loaded, "",
         nothing},
        {"member of its release",
         R"({"installations": {"SLUS-04417": )" + installation_json("external", "SLUS-04417") + "}}", Status::Loaded,
         "",
         [](LauncherSettings &s) {
             // This member is kept because its key matches the release inside it. In the case
             // before, SLUS-04417 holds a record for SLPS-03382 and is dropped.
             s.installations["SLUS-04417"] = installation("SLUS-04417");
             s.installations["SLUS-04417"].kind = Installation::Kind::External;
         }},
        {"active without a member", R"({"active_installation": )" + installation_json("managed", "SLPS-03382") + "}",
         Status::Loaded, "",
         [](LauncherSettings &s) {
             // An active installation that the file doesn't list among the installations is
             // entered there under its own release.
             s.active_installation = installation("SLPS-03382");
             s.installations["SLPS-03382"] = installation("SLPS-03382");
         }},
        {"active replaces its member",
         R"({"active_installation": )" + installation_json("managed", "SLPS-03382") +
             R"(, "installations": {"SLPS-03382": )" + installation_json("external", "SLPS-03382") + "}}",
         Status::Loaded, "",
         [](LauncherSettings &s) {
             // Both records are for SLPS-03382, and the active one wins: the member ends up
             // managed, not external.
             s.active_installation = installation("SLPS-03382");
             s.installations["SLPS-03382"] = installation("SLPS-03382");
         }},
        {"active of unknown kind", R"({"active_installation": )" + installation_json("Managed", "SLPS-03382") + "}",
         Status::Loaded, "", nothing},
        {"active null", R"({"active_installation": null})", Status::Loaded, "", nothing},
        {"active without data path", R"({"active_installation": {"kind": "managed", "release": "SLPS-03382"}})",
         Status::Loaded, "", nothing},
        {"save roots", R"({"save_roots": {"SLPS-03382": "", "SLUS-04417": "/saves/us", "X": 3}})", Status::Loaded, "",
         [](LauncherSettings &s) { s.save_roots["SLUS-04417"] = "/saves/us"; }},
        {"save roots not an object", R"({"save_roots": ["/saves"]})", Status::Loaded, "", nothing},
        {"wrong types", R"({"check_updates_on_startup": "no", "record_sessions": 1, "use_remaster": null,
                            "ownership_notice_acknowledged": "yes", "language": 7, "last_seen_version": false,
                            "games_root": 5, "remaster_root": "", "last_image_directory": []})",
         Status::Loaded, "", nothing},
        {"every value", R"({"schema": 7, "ownership_notice_acknowledged": true, "check_updates_on_startup": false,
                            "record_sessions": true, "use_remaster": false, "language": "de",
                            "last_seen_version": "1.2.0", "games_root": "/g", "remaster_root": "/r",
                            "last_image_directory": "/i", "unknown": {"kept": false}})",
         Status::Loaded, "",
         [](LauncherSettings &s) {
             // The values in this case all differ from the defaults, so a field that was not read
             // would show in the comparison. Schema 7 and the unknown key don't stop the load.
             s.ownership_notice_acknowledged = true;
             s.check_updates_on_startup = false;
             s.record_sessions = true;
             s.use_remaster = false;
             s.language = "de";
             s.last_seen_version = "1.2.0";
             s.games_root = "/g";
             s.remaster_root = "/r";
             s.last_image_directory = "/i";
         }},
    };

    kesh::test::TempDir dir;
    const fs::path path = dir / "launcher.json";
    for (const Case &c : cases) {
        // A corrupt file kept from an earlier case would spoil the checks on names, so the folder
        // is made anew.
        fs::remove_all(dir.path());
        fs::create_directory(dir.path());
        kesh::test::write_file(path, c.text);
        LauncherSettings settings;
        std::string message;
        // Taken before the load, so the time in the kept file's name must lie between this one and
        // the time read afterwards.
        const std::int64_t before = std::time(nullptr);
        EXPECT_EQ(c.status, settings.load(path, &message)) << c.name;
        LauncherSettings expected;
        c.expect(expected);
        EXPECT_EQ(expected, settings) << c.name;
        // Checks the lookup as well as the stored map. In the "save roots" case the empty path for
        // SLPS-03382 is dropped, so this release must answer just as it does in a default record.
        EXPECT_EQ(expected.save_root("SLPS-03382"), settings.save_root("SLPS-03382")) << c.name;
        if (c.status == Status::Loaded) {
            EXPECT_EQ("", message) << c.name;
            EXPECT_EQ(std::vector<std::string>{"launcher.json"}, names_in(dir.path())) << c.name;
            continue;
        }
        // The bad file now sits beside, named by the seconds of the load.
        const std::vector<std::string> names = names_in(dir.path());
        // A single name shows that the bad file was moved and not copied, and makes names[0] valid
        // for the lines that follow.
        ASSERT_EQ(1u, names.size()) << c.name;
        const std::string prefix = "launcher.json.corrupt-";
        ASSERT_EQ(0u, names[0].rfind(prefix, 0)) << c.name << ": " << names[0];
        // The rest of the name is a count of seconds, so "launcher.json.corrupt-1700000000" gives
        // 1700000000. With no digits there, stoll would throw.
        const std::int64_t seconds = std::stoll(names[0].substr(prefix.size()));
        EXPECT_TRUE(seconds >= before && seconds <= std::time(nullptr)) << c.name;
        EXPECT_EQ(c.message + "; the unreadable file was kept as " + names[0], message) << c.name;
        // Moving the file aside must leave its contents as they were.
        EXPECT_EQ(c.text, kesh::test::read_text(dir / names[0])) << c.name;
    }
}

TEST(LauncherSettings, AMissingFileChangesNothingAndTooLargeIsCorrupt) {
    kesh::test::TempDir dir;
    LauncherSettings settings;
    // Differs from the default, so a load that reset the record would be noticed.
    settings.language = "fr";
    std::string message = "untouched";
    EXPECT_EQ(Status::Missing, settings.load(dir / "launcher.json", &message));
    EXPECT_EQ("untouched", message);
    EXPECT_EQ("fr", settings.language);

    const fs::path path = dir / "launcher.json";
    // resize_file needs a file that exists. Growing it from empty gives one byte more than the
    // read limit without the test writing the contents out.
    std::ofstream(path).close();
    fs::resize_file(path, kesh::launcher::AtomicFile::max_read_bytes + 1);
    // A null message pointer is accepted even here, where there is something to report.
    EXPECT_EQ(Status::Corrupt, settings.load(path, nullptr));
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(1u, names_in(dir.path()).size());
}

TEST(LauncherSettings, ADefaultRecordIsWrittenInFull) {
    kesh::test::TempDir dir;
    std::string error;
    ASSERT_TRUE(LauncherSettings().save(dir / "launcher.json", &error)) << error;
    // The comparison is exact, so a key that is added, renamed or reordered in the writer has to
    // be changed in kDefaultFile too.
    EXPECT_EQ(kDefaultFile, kesh::test::read_text(dir / "launcher.json"));

    // The defaults of a new record, the same as the settings record's own defaults.
    const LauncherSettings defaults;
    EXPECT_FALSE(defaults.ownership_notice_acknowledged);
    EXPECT_TRUE(defaults.check_updates_on_startup);
    EXPECT_TRUE(defaults.use_remaster);
    EXPECT_FALSE(defaults.record_sessions);
    EXPECT_FALSE(defaults.active_installation.has_value());
    EXPECT_TRUE(defaults.installations.empty() && defaults.save_roots.empty());
}

TEST(LauncherSettings, ASavedRecordReadsBackEqual) {
    LauncherSettings settings;
    settings.ownership_notice_acknowledged = true;
    settings.theme = LauncherSettings::Theme::Light;
    // The accented letters here, and the quotes and backslash in the external data path, check
    // that paths survive JSON encoding in both directions.
    settings.games_root = "/home/player/Games/Sélvane";
    Installation managed = installation("SLPS-03382");
    // Digests of full length: 64 hex digits for SHA-256 and 40 for SHA-1.
    managed.manifest_sha256 = std::string(64, 'a');
    managed.source_sha1 = std::string(40, 'b');
    managed.installation_id = "1700000000-0a1b2c";
    Installation external = installation("SLUS-04417");
    external.kind = Installation::Kind::External;
    external.data_path = "/mnt/disc \"copy\"\\data";
    settings.active_installation = managed;
    // The active installation must be listed here as well. Loading would add it under its release
    // anyway, and the loaded record would then differ from the saved one.
    settings.installations = {{"SLPS-03382", managed}, {"SLUS-04417", external}};
    // Same release as the managed one, with another id and folder. Retired installations are a
    // list, so they can repeat a release that the map holds only once.
    Installation retired = managed;
    retired.installation_id = "1600000000-0d0e0f";
    retired.data_path = "/games/SLPS-03382/old/data";
    settings.retired_installations = {retired};
    settings.save_roots = {{"SLPS-03382", "/saves/jp"}, {"SLUS-04417", "/saves/ü s"}};
    settings.last_image_directory = "/isos";
    settings.check_updates_on_startup = false;
    settings.last_seen_version = "0.9.1";
    settings.record_sessions = true;
    settings.use_remaster = false;
    settings.remaster_root = "/steam/common/remaster";
    settings.language = "ja";

    kesh::test::TempDir dir;
    // The "config" folder doesn't exist yet, so save has to create it.
    ASSERT_TRUE(settings.save(dir / "config" / "launcher.json", nullptr));
    LauncherSettings loaded;
    ASSERT_EQ(Status::Loaded, loaded.load(dir / "config" / "launcher.json", nullptr));
    EXPECT_EQ(settings, loaded);
    EXPECT_EQ(fs::path("/saves/ü s"), loaded.save_root("SLUS-04417"));
    // A release without an entry gives an empty path.
    EXPECT_EQ(fs::path(), loaded.save_root("SLES-00000"));
    EXPECT_EQ("ja", LauncherSettings::read_language(dir / "config" / "launcher.json"));

    // A copy is independent of the record it came from.
    LauncherSettings copy = loaded;
    copy.active_installation->data_path = "/elsewhere";
    EXPECT_EQ(fs::path("/games/SLPS-03382/data"), loaded.active_installation->data_path);
}

TEST(LauncherSettings, TheLanguageIsReadAloneAndNothingMoves) {
    struct Case { const char *name; const char *text; const char *language; };
    kesh::test::TempDir dir;
    const fs::path path = dir / "launcher.json";
    // There is no file yet, and the answer is an empty text.
    EXPECT_EQ("", LauncherSettings::read_language(path));
    for (const Case &c : {Case{"set", R"({"language": "zh_TW", "theme": 1})", "zh_TW"},
                          Case{"not a text", R"({"language": ["de"]})", ""}, Case{"absent", "{}", ""},
                          Case{"array", "[]", ""}, Case{"broken", "{", ""}}) {
        kesh::test::write_file(path, c.text);
        EXPECT_EQ(c.language, LauncherSettings::read_language(path)) << c.name;
        // Unlike load, this leaves even a broken file in place under its own name.
        EXPECT_EQ(std::vector<std::string>{"launcher.json"}, names_in(dir.path())) << c.name;
    }
}
