// Bug report archives of synthetic runs, checked with unzip, zipinfo, bsdtar, cmp and Python's zipfile and
// zlib: the entries and their order, the logs' tails, the home folder masked in text entries only, the
// cards and the session folder the report may take, links and other files left out and named, names
// every reader takes, the newest run, the archive written whole or not at all, and the issue page's
// address as Python's urllib reads it.

#include <QString>
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "launcher/app/services/bug_report.h"
#include "launcher/core/common/sha256.h"
#include "tests/launcher_app/zip_tools.h"
#include "tests/support/faulty_files.h"
#include "tests/support/folder_tree.h"
#include "tests/support/game_run_files.h"
#include "tests/support/run_program.h"
#include "tests/support/save_root.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using kesh::launcher::BugReport;
using kesh::test::Bytes;
using kesh::test::FolderTree;
using kesh::test::GameRun;
using kesh::test::ProgramResult;
using kesh::test::run_program;
using kesh::test::slot_path;
using kesh::test::SystemReport;
using kesh::test::TempDir;
using kesh::test::output_lines;
using kesh::test::tool_output;
using kesh::test::zip_entry;
using kesh::test::zip_entry_names;

// Builds bug report archives from made-up launcher folders and reads them back with outside tools,
// so the archive writer is judged by readers that share no code with it. Fixture supplies the
// folders under one temporary root and the matching inputs; a test writes a run and whatever else
// it needs, calls build, and compares entry names, texts and bytes. The run's prefix leads to the
// game's files, and the system report among them names the session folder to take. Clock and home
// folder are plain inputs, which makes archive names and masked texts predictable. The last test
// forms the issue address without an archive.
constexpr const char *kHome = "/home/robin";
constexpr std::int64_t kNow = 1'767'323'045;  // 2026-01-02 03:04:05 UTC
// Follows from kNow, read as UTC, so the two have to change together. The run files used here bear
// the same stamp, but theirs comes from GameRun.
constexpr const char *kArchiveName = "kesh-native-bug-20260102-030405.zip";

Bytes text_bytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

// The launcher's own hash, held below against the digests that Python's hashlib prints.
std::string sha256(std::string_view data) {
    kesh::launcher::Sha256 hash;
    hash.update(reinterpret_cast<const std::uint8_t *>(data.data()), data.size());
    return hash.hex_digest();
}

// Each deflated entry's name and the SHA-256 of its data inflated by Python's zlib as a raw stream,
// read straight from the local headers.
std::vector<std::string> inflated_by_python(const fs::path &zip) {
    // A local header is 30 bytes long, followed by the name, the extra field and the packed data,
    // so the script steps from entry to entry until the signature changes at the central
    // directory. It needs the sizes in the local header itself. The -15 tells zlib to expect a
    // bare deflate stream without a zlib header; entries stored with another method are stepped
    // over without a line.
    return output_lines(tool_output("/usr/bin/python3",
                     {"-c",
                      "import hashlib, struct, sys, zlib\n"
                      "data = open(sys.argv[1], 'rb').read()\n"
                      "at = 0\n"
                      "while data[at:at + 4] == b'PK\\x03\\x04':\n"
                      "    method, = struct.unpack_from('<H', data, at + 8)\n"
                      "    packed, size, name_len, extra_len = struct.unpack_from('<IIHH', data, at + 18)\n"
                      "    name = data[at + 30:at + 30 + name_len].decode()\n"
                      "    body = data[at + 30 + name_len + extra_len:][:packed]\n"
                      "    if method == 8:\n"
                      "        plain = zlib.decompress(body, -15)\n"
                      "        assert len(plain) == size, name\n"
                      "        print(name, hashlib.sha256(plain).hexdigest())\n"
                      "    at += 30 + name_len + extra_len + packed\n",
                      zip.string()}));
}

// Built anew, so that a log of megabytes takes one pass.
std::string replace_all(const std::string &text, const std::string &from, const std::string &to) {
    // For "x /home/robin/a" with "~" as replacement, the match at 2 copies "x ", adds "~" and
    // moves on to 13, and the rest "/a" makes "x ~/a". A replacement is not searched again. The
    // text to find must not be empty, or the position would stop advancing and the loop would not
    // end.
    std::string out;
    std::size_t at = 0;
    for (std::size_t found; (found = text.find(from, at)) != std::string::npos; at = found + from.size()) {
        out.append(text, at, found - at);
        out += to;
    }
    out.append(text, at);
    return out;
}

// A launcher's folders with one run in its logs folder, a save root and a sessions folder.
struct Fixture {
    // Stays the first member: the folders below are initialized from it in order of declaration,
    // and it is destroyed after them.
    TempDir dir;
    fs::path logs = dir / "logs";
    fs::path sessions = dir / "sessions";
    fs::path saves = dir / "cards";
    // Not created here, so in most tests build has to make the folder itself.
    fs::path reports = dir / "bug-reports";

    // The run prefix is a path without an ending, to which .log, .dmp, -crash.txt and -system.txt
    // are added. The launcher's files and the cards need not exist: a missing one gives no entry
    // and no error.
    BugReport::Inputs inputs(const fs::path &run_prefix) const {
        BugReport::Inputs in;
        in.run_prefix = run_prefix;
        in.output_directory = reports;
        in.launcher_log = logs / "launcher.log";
        in.launcher_settings = dir / "launcher.json";
        in.save_root = saves;
        in.sessions_directory = sessions;
        in.summary = QStringLiteral("Selvane Native bug report\n\nrun: x\n");
        // Not a folder of this machine, and the temporary folder does not lie in it, so masking
        // touches just the text that the tests plant.
        in.home = QString::fromLatin1(kHome);
        in.now = kNow;
        return in;
    }
    // A failed build is recorded here with the error text but still returned, so a caller has to
    // assert on the result before using it.
    std::optional<BugReport::Result> build(const BugReport::Inputs &in) const {
        QString error;
        std::optional<BugReport::Result> result = BugReport::build(in, &error);
        EXPECT_TRUE(result) << error.toStdString();
        return result;
    }
    // Reports a run whose system report is the given one and returns the session part of the
    // archive, sorted out by its folder name. An archive that was not made counts as having no
    // entries.
    std::vector<std::string> session_entries(const SystemReport &report) const {
        GameRun game;
        game.system = report;
        // Run stamp and clock are fixed, so a repeated call writes the same run files and archive
        // path again, and build has to replace the earlier zip.
        const std::optional<BugReport::Result> result = build(inputs(write_game_run(logs, game)));
        std::vector<std::string> names = result ? zip_entry_names(result->zip) : std::vector<std::string>{};
        std::erase_if(names, [](const std::string &name) { return !name.starts_with("session/"); });
        return names;
    }
};

TEST(BugReport, TheArchiveHoldsTheRunTheLauncherTheCardsAndTheSessionInOrder) {
    Fixture f;
    const Bytes card = text_bytes("BISLPS-00000SAVE\0 /home/robin/games/x \xff\xfe");
    const Bytes other_card = kesh::test::random_bytes(3000, 7);
    // The stamp and the number become part of the folder's name, session-20260102-030400-4242, a
    // form the report insists on.
    const fs::path session = kesh::test::write_session(f.sessions, "20260102-030400", 4242,
                                                       "crashed in /home/robin/games/x\n", "log\n", "BISLPS-00000", card);
    // An earlier run and files of no run beside the one reported.
    write_game_run(f.logs, GameRun{.stamp = "20260101-000000"});
    // Near misses: the first name begins with the whole of the run's log name, so collecting files
    // by prefix alone would bring it into the archive.
    FolderTree(f.logs).file("game-20260102-030405.log.old", text_bytes("old")).file("launcher.json.log", text_bytes("x"));
    // The path in the system report is how the archive learns which session belongs to the run.
    const fs::path prefix = write_game_run(
        f.logs, GameRun{.log = std::string("saved to /home/robin/games/x\n"),
                        .system = SystemReport{"Debian GNU/Linux 13", session.string(), "AMD Radeon RX 6600 (RADV)"},
                        .crash = std::string("signal 11\n"),
                        .dump = kesh::test::random_bytes(100, 1)});
    // 2 MB: the start falls outside the tail, which begins at its first whole line.
    std::string log;
    // The lines are numbered, so a cut in the wrong place shows, and name the home folder twice,
    // so masking has to go on after the first hit in a line.
    for (int line = 0; log.size() < 2 * 1024 * 1024; ++line) {
        log += "line " + std::to_string(line) + ": playing /home/robin/a /home/robin/b\n";
    }
    kesh::test::write_file(f.logs / "launcher.log", log);
    kesh::test::write_file(f.dir / "launcher.json", "{\"save_root\": \"/home/robin/cards\"}\n");
    // Just the two files named like saves in the slot folders belong in the report; the probe
    // file, the backups, the import staging and the note must stay out.
    FolderTree(f.saves)
        .file(slot_path(0, "BISLPS-00000"), card)
        .file(slot_path(1, "BISLPS-00001"), other_card)
        .file(slot_path(0, ".probe"), text_bytes("not a save"))
        .file("backups/20260101/slot0/BISLPS-00000", card)
        .file(".import-staging/x", card)
        .file("notes.txt", text_bytes("mine"));

    const std::optional<BugReport::Result> result = f.build(f.inputs(prefix));
    ASSERT_TRUE(result);
    const fs::path zip = f.reports / kArchiveName;
    EXPECT_EQ(zip, result->zip);
    // The size given back is that of the finished file, which the window compares with the
    // attachment limit.
    EXPECT_EQ(fs::file_size(zip), result->size);
    EXPECT_EQ("Debian GNU/Linux 13", result->os.toStdString());
    EXPECT_EQ("AMD Radeon RX 6600 (RADV)", result->gpu.toStdString());
    EXPECT_EQ(std::vector<fs::path>{zip}, std::vector<fs::path>(fs::directory_iterator(f.reports), {}))
        << "nothing else is left in the folder";

    // unzip -t unpacks the entries in memory and checks their CRCs.
    const ProgramResult tested = run_program("/usr/bin/unzip", {"-t", zip.string()});
    EXPECT_TRUE(tested.exited && tested.exit_status == 0) << tested.out << tested.err;
    // The groups come in a fixed order: summary, game, launcher, cards, session. Within the game's
    // and the session's group the names are sorted by byte, which puts "-crash.txt" before ".dmp";
    // the launcher's log comes before its settings.
    const std::vector<std::string> expected = {
        "report.txt",
        "game/game-20260102-030405-crash.txt",
        "game/game-20260102-030405-system.txt",
        "game/game-20260102-030405.dmp",
        "game/game-20260102-030405.log",
        "launcher/launcher.log",
        "launcher/launcher.json",
        "cards/slot0/BISLPS-00000",
        "cards/slot1/BISLPS-00001",
        "session/card/slot0/BISLPS-00000",
        "session/end",
        "session/inputs.bin",
        "session/log.txt",
        "session/manifest.json",
    };
    EXPECT_EQ(expected, zip_entry_names(zip));

    EXPECT_EQ("Selvane Native bug report\n\nrun: x\n", zip_entry(zip, "report.txt"));
    // The search starts one byte before the tail, so a tail that happens to begin with a whole
    // line keeps that line. With 100 bytes and a tail of 40 it starts at 59: a newline right there
    // gives 60, one at 65 gives 66.
    const std::size_t kept = log.find('\n', log.size() - BugReport::launcher_log_tail - 1) + 1;
    // The number counts bytes of the log as it is on disk, so the cut comes first and the masking,
    // which shortens the text, after it.
    EXPECT_EQ("[cut here: the first " + std::to_string(kept) + " bytes of this log are left out]\n" +
                  replace_all(log.substr(kept), kHome, "~"),
              zip_entry(zip, "launcher/launcher.log"));
    EXPECT_EQ("saved to ~/games/x\n", zip_entry(zip, "game/game-20260102-030405.log"));
    EXPECT_EQ("{\"save_root\": \"~/cards\"}\n", zip_entry(zip, "launcher/launcher.json"));
    EXPECT_EQ("crashed in ~/games/x\n", zip_entry(zip, "session/end"));

    // Binary entries come out byte for byte, the home folder in them untouched.
    TempDir out;
    // Unpacked by unzip, so that the entries can be compared as files, here with their sources and
    // further down with Python's digests.
    tool_output("/usr/bin/unzip", {"-q", zip.string(), "-d", out.str()});
    for (const auto &[inside, original] :
         {std::pair{"cards/slot0/BISLPS-00000", f.saves / slot_path(0, "BISLPS-00000")},
          std::pair{"cards/slot1/BISLPS-00001", f.saves / slot_path(1, "BISLPS-00001")},
          std::pair{"session/card/slot0/BISLPS-00000", session / "card/slot0/BISLPS-00000"},
          std::pair{"game/game-20260102-030405.dmp", fs::path(prefix.string() + ".dmp")}}) {
        const ProgramResult same = run_program("/usr/bin/cmp", {(out / inside).string(), original.string()});
        EXPECT_TRUE(same.exited && same.exit_status == 0) << inside << ": " << same.out;
    }

    // Every deflated entry is a raw deflate stream of its data.
    std::vector<std::string> deflated = inflated_by_python(zip);
    // Keeps the loop below from passing with nothing to check.
    EXPECT_FALSE(deflated.empty());
    for (const std::string &line : deflated) {
        // The name ends at the first space, which works because no entry in this archive has a
        // space in its name.
        const std::string name = line.substr(0, line.find(' '));
        // This is the data as unzip unpacked it, so two independent inflaters have to agree on the
        // stream.
        const Bytes data = kesh::test::read_file(out / name);
        EXPECT_EQ(sha256(std::string_view(reinterpret_cast<const char *>(data.data()), data.size())),
                  line.substr(line.find(' ') + 1))
            << name;
    }
    // Two megabytes of much the same line have to be compressed and not merely stored.
    EXPECT_NE(deflated.end(), std::find_if(deflated.begin(), deflated.end(),
                                           [](const std::string &line) { return line.starts_with("launcher/launcher.log "); }));
}

// A report is posted publicly: what a link or a special file stands for never goes in, and the summary
// says what was left out.
TEST(BugReport, LinksAndSpecialFilesAreLeftOutAndNamed) {
    Fixture f;
    const std::string secret = "the user's private notes";
    // A folder beside the logs, cards and sessions. Its slot1 holds a file with a save's name, so
    // that a linked slot folder offers something that would otherwise be taken.
    FolderTree elsewhere(f.dir / "elsewhere");
    elsewhere.file("secret.txt", text_bytes(secret)).file("slot1/BISLPS-00001", text_bytes(secret));
    const fs::path session = kesh::test::write_session(f.sessions, "20260102-030400", 4242, "quit\n", "log\n",
                                                       "BISLPS-00000", text_bytes("card"));
    // Links to a file and to a folder outside, a link to a file within the session itself, and a
    // pipe. Opening a pipe to read would wait for a writer, so it has to be recognized before it
    // is opened.
    FolderTree(session)
        .remove("inputs.bin")
        .link("inputs.bin", elsewhere / "secret.txt")
        .link("replays", elsewhere.root())
        .link("manifest-copy.json", "manifest.json")
        .fifo("pipe");
    const fs::path prefix = write_game_run(
        f.logs, GameRun{.system = SystemReport{"os", session.string(), "gpu"}, .crash = std::string("x")});
    // The files are first written as regular ones and then swapped, so the names are exactly those
    // the report looks for.
    FolderTree(f.logs)
        .remove("game-20260102-030405-crash.txt")
        .link("game-20260102-030405-crash.txt", elsewhere / "secret.txt")
        .fifo("game-20260102-030405.dmp");
    FolderTree(f.dir.path()).link("launcher.json", elsewhere / "secret.txt");
    // In slot0 the file itself is a link. In slot1 the folder is one and the file in it is
    // regular, which a look at the file alone would not tell.
    FolderTree(f.saves).link(slot_path(0, "BISLPS-00000"), elsewhere / "secret.txt").link("slot1", elsewhere / "slot1");

    const std::optional<BugReport::Result> result = f.build(f.inputs(prefix));
    ASSERT_TRUE(result);
    // An entry left out vanishes entirely: no empty file stands in for it.
    EXPECT_EQ((std::vector<std::string>{"report.txt", "game/game-20260102-030405-system.txt",
                                        "game/game-20260102-030405.log", "session/card/slot0/BISLPS-00000",
                                        "session/end", "session/log.txt", "session/manifest.json"}),
              zip_entry_names(result->zip));
    const std::string report = zip_entry(result->zip, "report.txt");
    // The list follows the order of the archive's groups. The card under the linked folder has its
    // own reason, since it was refused for its resolved path and not for being a link.
    EXPECT_TRUE(report.ends_with("run: x\n"
                                 "\nLeft out of this archive:\n"
                                 "  game/game-20260102-030405-crash.txt: a symbolic link\n"
                                 "  game/game-20260102-030405.dmp: not a regular file\n"
                                 "  launcher/launcher.json: a symbolic link\n"
                                 "  cards/slot0/BISLPS-00000: a symbolic link\n"
                                 "  cards/slot1/BISLPS-00001: its real path is outside the save folder\n"
                                 "  session/inputs.bin: a symbolic link\n"
                                 "  session/manifest-copy.json: a symbolic link\n"
                                 "  session/pipe: not a regular file\n"
                                 "  session/replays: a symbolic link\n"))
        << report;
    TempDir out;
    tool_output("/usr/bin/unzip", {"-q", result->zip.string(), "-d", out.str()});
    // Searches the contents as well, because the right entry names would not show that linked text
    // had slipped into one of them.
    for (const auto &file : fs::recursive_directory_iterator(out.path())) {
        if (file.is_regular_file()) {
            EXPECT_EQ(std::string::npos, kesh::test::read_text(file.path()).find(secret)) << file.path();
        }
    }
}

// Without ZIP64 the archive stays below 4 GiB: a file that could take it there is left out before a
// byte of it is read (a sparse file of 5 GiB here), and named.
TEST(BugReport, AFileTheArchiveCannotHoldIsLeftOutAndNamed) {
    Fixture f;
    const fs::path session = kesh::test::write_session(f.sessions, "20260102-030400", 4242, "quit\n", "log\n",
                                                       "BISLPS-00000", text_bytes("card"));
    // Makes the file 5,368,709,120 bytes long without writing them, more than the 4,294,967,295
    // that a 32-bit size field holds. The shift is done in 64 bits because an int would overflow.
    fs::resize_file(session / "inputs.bin", std::uint64_t{5} << 30);
    const fs::path prefix = write_game_run(f.logs, GameRun{.system = SystemReport{"os", session.string(), "gpu"}});
    BugReport::Inputs in = f.inputs(prefix);
    in.save_root.clear();
    const std::optional<BugReport::Result> result = f.build(in);
    ASSERT_TRUE(result);
    const std::vector<std::string> names = zip_entry_names(result->zip);
    // The oversized file costs the report just that one entry; the rest of the session is still
    // there.
    EXPECT_EQ(names.end(), std::find(names.begin(), names.end(), "session/inputs.bin"));
    EXPECT_NE(names.end(), std::find(names.begin(), names.end(), "session/manifest.json"));
    const std::string report = zip_entry(result->zip, "report.txt");
    EXPECT_TRUE(report.ends_with("\nLeft out of this archive:\n  session/inputs.bin: the archive would reach 4 GiB\n"))
        << report;
}

// Python's zipfile refuses a whole archive over one name that is not UTF-8, and bsdtar skips the entry.
TEST(BugReport, NamesThatAreNotUtf8TextAreStoredInAFormEveryReaderTakes) {
    Fixture f;
    const fs::path session = kesh::test::write_session(f.sessions, "20260102-030400", 4242, "quit\n", "log\n",
                                                       "BISLPS-00000", text_bytes("card"));
    // Two names with bytes that are not UTF-8, one of them with a percent sign too, one with a
    // control character, and one in valid UTF-8 that has to stay as it is.
    FolderTree(session)
        .file("bad\xff\xfe.txt", text_bytes("latin-1 name"))
        .file("two\nlines", text_bytes("newline name"))
        .file("100%\xe9", text_bytes("percent"))
        .file("caf\xc3\xa9.txt", text_bytes("fine as it is"));
    const fs::path prefix = write_game_run(f.logs, GameRun{.system = SystemReport{"os", session.string(), "gpu"}});
    BugReport::Inputs in = f.inputs(prefix);
    in.save_root.clear();
    const std::optional<BugReport::Result> result = f.build(in);
    ASSERT_TRUE(result);
    const std::string zip = result->zip.string();

    const ProgramResult tested = run_program("/usr/bin/python3", {"-m", "zipfile", "-t", zip});
    EXPECT_TRUE(tested.exited && tested.exit_status == 0) << tested.out << tested.err;
    kesh::test::ProgramOptions utf8;
    // bsdtar prints names in the character set of its locale, and the accented name has to come
    // out as its UTF-8 bytes for the comparison.
    utf8.env_set = {{"LC_ALL", "C.UTF-8"}};
    const ProgramResult listed = run_program("/usr/bin/bsdtar", {"-tf", zip}, utf8);
    EXPECT_TRUE(listed.exited && listed.exit_status == 0) << listed.err;
    const std::vector<std::string> names = output_lines(listed.out);
    // A byte that cannot stay becomes % and two hex digits. The percent sign of a renamed entry is
    // escaped too, so 100% followed by the byte e9 gives 100%25%e9 and can be told from a name
    // that held %25 to begin with.
    for (const char *name : {"session/100%25%e9", "session/bad%ff%fe.txt", "session/caf\xc3\xa9.txt", "session/two%0alines"}) {
        EXPECT_NE(names.end(), std::find(names.begin(), names.end(), name)) << name << "\n" << listed.out;
    }
    // The new name has to lead to the file's own content and not just appear in the listing.
    EXPECT_EQ("latin-1 name", tool_output("/usr/bin/python3",
                                          {"-c", "import sys, zipfile; sys.stdout.write(zipfile.ZipFile(sys.argv[1]).read(sys.argv[2]).decode())",
                                           zip, "session/bad%ff%fe.txt"}));
    const std::string report = zip_entry(result->zip, "report.txt");
    // The hexadecimal covers the whole entry name from "session/" on, so the original can be
    // restored byte for byte. The accented name is missing from the list because it was stored
    // unchanged.
    EXPECT_TRUE(report.ends_with("run: x\n"
                                 "\nStored under another name, since a name must be UTF-8 without control characters "
                                 "(the original name's bytes in hexadecimal):\n"
                                 "  session/100%25%e9: 73657373696f6e2f31303025e9\n"
                                 "  session/bad%ff%fe.txt: 73657373696f6e2f626164fffe2e747874\n"
                                 "  session/two%0alines: 73657373696f6e2f74776f0a6c696e6573\n"))
        << report;
}

// Text is masked whatever its name; what is not UTF-8 as a whole stays byte for byte, even when its
// first megabytes read as text.
TEST(BugReport, TheHomeFolderIsMaskedInEveryTextEntryAndNowhereElse) {
    Fixture f;
    const fs::path session = kesh::test::write_session(f.sessions, "20260102-030400", 4242, "quit /home/robin\n",
                                                       "log /home/robin\n", "BISLPS-00000", text_bytes("card"));
    // Occurrences across where the reads of a megabyte end.
    constexpr std::size_t kMiB = 1024 * 1024;
    std::string long_text(3 * kMiB, 'x');
    // The home folder has 11 characters, so the replacement keeps the length. The first copy has 5
    // bytes before the 1 MiB mark and 6 after it, the second 1 before the 2 MiB mark and 10 after,
    // and the third lies clear of a mark.
    for (const std::size_t at : {kMiB - 5, 2 * kMiB - 1, 2 * kMiB + 100}) {
        long_text.replace(at, 11, kHome);
    }
    // The one byte that spoils the text is the last, so whether to mask cannot be settled from the
    // beginning of the file.
    const std::string binary = long_text + "\xff";
    // The endings mislead on purpose: .dat holds text, and notes has no ending to go by.
    FolderTree(session)
        .file("replay.dat", text_bytes("from /home/robin/games/x\n"))
        .file("notes", text_bytes(long_text))
        .file("card/slot0/text-then-binary", text_bytes(binary));
    const fs::path prefix = write_game_run(
        f.logs, GameRun{.log = std::string("saved to /home/robin/games/x\n"),
                        .system = SystemReport{"os /home/robin", session.string(), "gpu"}});
    BugReport::Inputs in = f.inputs(prefix);
    // The summary becomes report.txt and is masked like the files; the search through the unpacked
    // files below covers it.
    in.summary = QStringLiteral("game data folder: /home/robin/games\n");
    const std::optional<BugReport::Result> result = f.build(in);
    ASSERT_TRUE(result);

    TempDir out;
    tool_output("/usr/bin/unzip", {"-q", result->zip.string(), "-d", out.str()});
    EXPECT_EQ("from ~/games/x\n", kesh::test::read_text(out / "session/replay.dat"));
    // Compared inside EXPECT_TRUE, so that a failure does not print megabytes of text.
    EXPECT_TRUE(replace_all(long_text, kHome, "~") == kesh::test::read_text(out / "session/notes"));
    EXPECT_TRUE(binary == kesh::test::read_text(out / "session/card/slot0/text-then-binary"));
    for (const auto &file : fs::recursive_directory_iterator(out.path())) {
        // The one file left out of the search is the binary one, which has to keep the home folder
        // as it was.
        if (file.is_regular_file() && file.path().filename() != "text-then-binary") {
            EXPECT_EQ(std::string::npos, kesh::test::read_text(file.path()).find(kHome)) << file.path();
        }
    }
}

// The game's logs keep their last 64 MiB: the run's and a recorded session's.
TEST(BugReport, AGameLogPastItsLimitKeepsItsEndAndSaysItWasCut) {
    Fixture f;
    const fs::path session = kesh::test::write_session(f.sessions, "20260102-030400", 4242, "quit\n", "log\n",
                                                       "BISLPS-00000", text_bytes("card"));
    const fs::path prefix = write_game_run(f.logs, GameRun{.system = SystemReport{"os", session.string(), "gpu"}});
    std::string log;
    // The loop stops less than one line after 100,000 bytes past the limit, so the reserved space
    // suffices and the string is not moved while it grows.
    log.reserve(BugReport::game_log_tail + 200'000);
    for (int line = 0; log.size() < BugReport::game_log_tail + 100'000; ++line) {
        log += "frame " + std::to_string(line) + ": /home/robin/games/x\n";
    }
    const fs::path run_log = prefix.string() + ".log";
    kesh::test::write_file(run_log, log);
    // create_hard_link fails on a name that exists, so the session's small log has to go first.
    // The link lets one large file serve as both logs, and being a regular file it is not left out
    // the way a symbolic link is.
    fs::remove(session / "log.txt");
    fs::create_hard_link(run_log, session / "log.txt");
    BugReport::Inputs in = f.inputs(prefix);
    in.save_root.clear();
    const std::optional<BugReport::Result> result = f.build(in);
    ASSERT_TRUE(result);

    // The same cut as for the launcher's log, at the larger limit.
    const std::size_t kept = log.find('\n', log.size() - BugReport::game_log_tail - 1) + 1;
    const std::string expected = "[cut here: the first " + std::to_string(kept) + " bytes of this log are left out]\n" +
                                 replace_all(log.substr(kept), kHome, "~");
    for (const char *name : {"game/game-20260102-030405.log", "session/log.txt"}) {
        const std::string entry = zip_entry(result->zip, name);
        // The sizes are compared first for a readable message; the contents go through EXPECT_TRUE
        // because printing both would flood the output.
        EXPECT_EQ(expected.size(), entry.size()) << name;
        EXPECT_TRUE(expected == entry) << name << " begins " << entry.substr(0, 200);
    }
}

TEST(BugReport, WithoutAHomeFolderNothingIsMasked) {
    Fixture f;
    const fs::path prefix = write_game_run(f.logs, GameRun{.log = std::string("at /home/robin/x\n")});
    BugReport::Inputs in = f.inputs(prefix);
    // An empty home folder means that there is nothing to look for, so the path in the log has to
    // come through unchanged.
    in.home.clear();
    in.save_root.clear();
    const std::optional<BugReport::Result> result = f.build(in);
    ASSERT_TRUE(result);
    EXPECT_EQ("at /home/robin/x\n", zip_entry(result->zip, "game/game-20260102-030405.log"));
    EXPECT_EQ((std::vector<std::string>{"report.txt", "game/game-20260102-030405.log"}), zip_entry_names(result->zip))
        << "no cards without a save root; no launcher files where there are none";
}

// The stamps have a fixed width and begin with the year, so their order as text is their order in
// time: 20260102-000000 comes after 20260101-235959. What latest_run returns is the prefix that
// build takes, not a file.
TEST(BugReport, TheNewestRunIsTheGreatestStamp) {
    Fixture f;
    EXPECT_EQ(std::nullopt, BugReport::latest_run(f.logs)) << "a folder that is not there";
    // The launcher's own log, and a name that has neither a stamp nor .log at its end.
    FolderTree(f.logs).file("launcher.log", text_bytes("x")).file("game-x.log.old", text_bytes("x"));
    EXPECT_EQ(std::nullopt, BugReport::latest_run(f.logs)) << "files of no run";

    // The earlier run alone has a system report, so an os or gpu in the result would show that
    // files of two runs were mixed.
    write_game_run(f.logs, GameRun{.stamp = "20260101-235959", .system = SystemReport{"os", "not recording", "gpu"}});
    const fs::path later = write_game_run(f.logs, GameRun{.stamp = "20260102-000000"});
    ASSERT_EQ(later, BugReport::latest_run(f.logs));
    BugReport::Inputs in = f.inputs(later);
    in.save_root.clear();
    const std::optional<BugReport::Result> result = f.build(in);
    ASSERT_TRUE(result);
    // The launcher's log belongs to no run and goes along; of the earlier run nothing does.
    EXPECT_EQ((std::vector<std::string>{"report.txt", "game/game-20260102-000000.log", "launcher/launcher.log"}),
              zip_entry_names(result->zip));
    EXPECT_TRUE(result->os.isEmpty()) << "the later run has no system report";
    EXPECT_TRUE(result->gpu.isEmpty());
}

// The session a report names is taken only when it is one of the game's own session folders.
TEST(BugReport, OnlyAGameSessionFolderInsideTheSessionsFolderIsTaken) {
    Fixture f;
    const Bytes card = text_bytes("card");
    const fs::path good = kesh::test::write_session(f.sessions, "20260102-030400", 77, "quit\n", "log\n", "C", card);
    // A complete session in the right form, but under another parent, so a check that looks at the
    // folder's name and contents alone would take it.
    const fs::path elsewhere =
        kesh::test::write_session(f.dir / "other", "20260102-030400", 78, "quit\n", "log\n", "C", card);
    // One decoy for each check: the right name on a file, a folder with the wrong form of name,
    // and the right name on a link that leads outside.
    FolderTree(f.sessions)
        .file("session-20260102-030400-79", text_bytes("a file"))
        .folder("session-2026-x")
        .link("session-20260102-030400-80", elsewhere);
    // A link inside the session folder is not followed out of it.
    FolderTree(good).link("secret", f.dir / "launcher.json");
    kesh::test::write_file(f.dir / "launcher.json", "{}");

    // The link planted in the session folder is not among these, so leaving it out does not cost
    // the session its other files.
    const std::vector<std::string> whole = {"session/card/slot0/C", "session/end", "session/inputs.bin",
                                            "session/log.txt", "session/manifest.json"};
    // The way out through ".." begins with the sessions folder as text, yet its two steps up end
    // in the folder beside it, so the path has to be resolved before it is compared. The trailing
    // separator matters because the last component of such a path is empty, and the name check
    // must still find the folder's name.
    const struct {
        const char *name;
        std::string session;
        std::vector<std::string> entries;
    } cases[] = {
        {"the game's session folder", good.string(), whole},
        {"with a trailing separator", good.string() + "/", whole},
        {"not recording", "not recording", {}},
        {"a session folder elsewhere", elsewhere.string(), {}},
        {"the home folder", f.dir.str(), {}},
        {"a file named like a session", (f.sessions / "session-20260102-030400-79").string(), {}},
        {"a folder not named like a session", (f.sessions / "session-2026-x").string(), {}},
        {"a link to a session folder elsewhere", (f.sessions / "session-20260102-030400-80").string(), {}},
        {"a way out through ..", (good / ".." / ".." / "other" / elsewhere.filename()).string(), {}},
        {"a relative path", "sessions/" + good.filename().string(), {}},
        {"a folder that is not there", (f.sessions / "session-20260102-030400-81").string(), {}},
    };
    // One fixture serves the whole table, and an archive left from the case before must not show
    // in the next: the accepted folders come first and the refused ones have to give an empty list
    // after them.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.entries, f.session_entries(SystemReport{"os", c.session, "gpu"}));
    }
}

// The system report is the game's file: whatever it holds, the archive is made.
TEST(BugReport, AnyShapeOfSystemReportStillGivesAnArchive) {
    Fixture f;
    // The text is a std::string and not a literal because the last row is 50 MiB long. Its keys
    // come after that, so they must be found however far into the file they stand.
    const struct {
        const char *name;
        std::string text;
        const char *os;
        const char *gpu;
    } cases[] = {
        {"no keyed lines", "[system]\ncpu: 8\n", "", ""},
        {"keys with carriage returns and spaces", "os:  Fedora 41 \r\nsession: not recording\r\ndevice: not available to the report\r\n",
         "Fedora 41", "not available to the report"},
        {"the first of two lines wins", "os: first\nos: second\n", "first", ""},
        {"a key inside a line is no key", "note: os: no\n", "", ""},
        {"50 MB of text before the keys", std::string(50 * 1024 * 1024, 'x') + "\nos: big\n", "big", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Written without a log, which leaves the system report as the run's one file; it is then
        // written directly, to allow shapes that SystemReport could not express.
        const fs::path prefix = write_game_run(f.logs, GameRun{.log = std::nullopt});
        kesh::test::write_file(fs::path(prefix.string() + "-system.txt"), c.text);
        const std::optional<BugReport::Result> result = f.build(f.inputs(prefix));
        ASSERT_TRUE(result);
        // The os key and the device key fill these two. Spaces and a carriage return around a
        // value are dropped, so "os:  Fedora 41 \r\n" gives "Fedora 41", and a key that is missing
        // gives an empty string.
        EXPECT_EQ(c.os, result->os.toStdString());
        EXPECT_EQ(c.gpu, result->gpu.toStdString());
        // The report goes into the archive as a file even when no key could be read from it.
        const std::vector<std::string> names = zip_entry_names(result->zip);
        EXPECT_NE(names.end(), std::find(names.begin(), names.end(), "game/game-20260102-030405-system.txt"));
    }
}

TEST(BugReport, AnArchiveThatCannotBeWrittenLeavesNothingAndNamesItsPath) {
    const struct {
        const char *name;
        bool read_only;  // else every write fails
    } cases[] = {{"a read-only folder", true}, {"a failing write", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case, so that the folder checked at the end holds nothing from
        // the case before.
        Fixture f;
        // Made ahead, so that the failure lies in the archive itself; fs::is_empty below needs the
        // folder to exist as well.
        fs::create_directories(f.reports);
        const fs::path prefix = write_game_run(f.logs, GameRun{});
        // Comes after the run has been written, because in the second case the fault would hit
        // those writes too.
        kesh::test::FaultyFiles faults;
        if (c.read_only) {
            faults.read_only = {f.reports};
        } else {
            faults.fail_write = [](const fs::path &) { return true; };
        }
        QString error;
        EXPECT_EQ(std::nullopt, BugReport::build(f.inputs(prefix), &error));
        // The error is the path of the archive that was wanted, not that of a temporary file; the
        // window puts it into its message.
        EXPECT_EQ((f.reports / kArchiveName).string(), error.toStdString());
        // Whatever was begun has to be gone again after the failure.
        EXPECT_TRUE(fs::is_empty(f.reports));
    }
}

// The address as the tracker will read it: Python's urllib splits it.
TEST(BugReport, TheIssuePageCarriesTheVersionAndWhatTheRunKnew) {
    const struct {
        const char *name;
        const char *os;
        const char *gpu;
        const char *expected;  // scheme, host, path, then the query's pairs
    } cases[] = {
        {"both known", "Debian GNU/Linux 13 (trixie)", "AMD Radeon RX 6600 (RADV NAVI23)",
         "https github.com /quillet/kesh-native/issues/new [('template', 'bug_report.yml'), ('version', '1.7.0+b2'), "
         "('os', 'Debian GNU/Linux 13 (trixie)'), ('gpu', 'AMD Radeon RX 6600 (RADV NAVI23)')]"},
        {"no os", "", "not available to the report",
         "https github.com /quillet/kesh-native/issues/new [('template', 'bug_report.yml'), ('version', '1.7.0+b2'), "
         "('gpu', 'not available to the report')]"},
        {"neither", "", "",
         "https github.com /quillet/kesh-native/issues/new [('template', 'bug_report.yml'), ('version', '1.7.0+b2')]"},
        {"delimiters in a name", "A&B=C #1", "GPU+ 100%", 
         "https github.com /quillet/kesh-native/issues/new [('template', 'bug_report.yml'), ('version', '1.7.0+b2'), "
         "('os', 'A&B=C #1'), ('gpu', 'GPU+ 100%')]"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The address draws on the os and the gpu alone, so the zip and its size are left unset.
        BugReport::Result result;
        result.os = QString::fromUtf8(c.os);
        result.gpu = QString::fromUtf8(c.gpu);
        // In a query a bare + reads as a space, & starts the next pair and # ends the query. The
        // plus in the version and the row with delimiters therefore come back whole only if those
        // characters were percent-encoded.
        const QString url =
            BugReport::issue_url(QStringLiteral("quillet/kesh-native"), QStringLiteral("1.7.0+b2"), result)
                .toString(QUrl::FullyEncoded);
        // strict_parsing raises an error on a malformed pair instead of dropping it, and the pairs
        // are printed in the order of the query, so their order is checked too.
        const std::string parsed = tool_output("/usr/bin/python3",
                                       {"-c",
                                        "import sys, urllib.parse as u\n"
                                        "p = u.urlsplit(sys.argv[1])\n"
                                        "print(p.scheme, p.netloc, p.path, u.parse_qsl(p.query, strict_parsing=True))\n",
                                        url.toStdString()});
        EXPECT_EQ(std::string(c.expected) + "\n", parsed) << url.toStdString();
    }
}

}  // namespace
