/*
 * Builds a synthetic game disc on the real file system and records the sizes and digests a reader
 * of it should find. The constructor works in a fixed order: gather the small files in memory,
 * write them and the large ones to the tree, digest the tree, make the ISO image, expand that into
 * two raw images and digest those. The manifest and catalogue functions then only format what was
 * recorded, so they need a finished object but no order among themselves. A digest tool that fails
 * throws out of the constructor, so no object with missing digests exists.
 */
#include "tests/support/synthetic_edition.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tests/support/iso_image.h"
#include "tests/support/run_program.h"

namespace kesh::test {

namespace fs = std::filesystem;

namespace {

// Caps what write_large_file holds in memory at 8 MiB. It also shapes the content, because each
// piece has its own seed: another value here gives large files other bytes and digests.
constexpr size_t kLargeFilePiece = 8u << 20;

Bytes system_config(const EditionOptions &options) {
    // With the default options the first line reads BOOT = cdrom:\SLPS_033.82;1, where ;1 is the
    // ISO 9660 file version.
    const std::string config = "BOOT = cdrom:\\" + options.executable + ";1\r\nTCB = 4\r\nEVENT = 10\r\nSTACK = 801FFFF0\r\n";
    return Bytes(config.begin(), config.end());
}

// What the disc writer put in the tree, by disc path, with a SYSTEM.CNF where it wrote none.
std::map<std::string, Bytes> written_files(const EditionOptions &options, const fs::path &tree) {
    // The folder must exist even if the callback writes nothing, since the directory iterator
    // below throws on a missing one.
    fs::create_directories(tree);
    options.disc(tree);
    std::map<std::string, Bytes> files;
    for (const auto &entry : fs::recursive_directory_iterator(tree)) {
        if (entry.is_regular_file()) {
            // Keys are relative with forward slashes, so tree/BIN/FIELD.BIN is stored as
            // BIN/FIELD.BIN. Empty folders leave no entry.
            files[fs::relative(entry.path(), tree).generic_string()] = read_file(entry.path());
        }
    }
    // try_emplace leaves a SYSTEM.CNF from the disc writer as it is. The name is matched by exact
    // case.
    files.try_emplace("SYSTEM.CNF", system_config(options));
    return files;
}

std::map<std::string, Bytes> default_files(const EditionOptions &options) {
    // The sizes cover different sector fills with 2048-byte sectors: 6144 is exactly three, 10,000
    // is four and 1808 bytes of a fifth, 100 is part of one, and EMPTY.DAT has none.
    std::map<std::string, Bytes> files = {
        {"SYSTEM.CNF", system_config(options)},
        {options.executable, random_bytes(6144, 1)},
        {"README.TXT", random_bytes(100, 2)},
        {"EMPTY.DAT", {}},
        {"BIN/FIELD.BIN", random_bytes(10'000, 3)},
        {"BIN/SUB/DEEP.DAT", random_bytes(3000, 4)},
    };
    return files;
}

void write_large_file(const fs::path &path, const LargeFile &large) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    // A 20 MiB file is written as pieces of 8, 8 and 4 MiB. With zero bytes the loop is skipped,
    // but opening the stream has already created the empty file.
    for (uint64_t done = 0, piece = 0; done < large.bytes; ++piece) {
        // The minimum is taken in 64 bits before narrowing to size_t. The multiplier keeps files
        // with neighbouring seeds apart: seed 1 starts at 1,000,003 and seed 2 at 2,000,006, so
        // their pieces share no seed within the first million.
        const Bytes bytes = random_bytes(static_cast<size_t>(std::min<uint64_t>(kLargeFilePiece, large.bytes - done)),
                                         large.seed * 1'000'003 + piece);
        out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        done += bytes.size();
    }
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

// The data files hold only plain ASCII names, so a string needs no escapes beyond these two.
std::string json_text(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out + "\"";
}

}  // namespace

// Runs the tool once for all files and relies on one output line per file in argument order.
// Callers match digests to files by index alone.
std::vector<std::string> tool_digests(const std::string &tool, const std::vector<fs::path> &files) {
    std::vector<std::string> args;
    for (const fs::path &file : files) {
        args.push_back(file.string());
    }
    const ProgramResult result = run_program("/usr/bin/" + tool, args);
    if (!result.exited || result.exit_status != 0) {
        throw std::runtime_error(tool + " failed: " + result.err);
    }
    std::vector<std::string> digests;
    std::istringstream lines(result.out);
    for (std::string line; std::getline(lines, line);) {
        // The digest is the text before the first space; the file name after it is dropped.
        digests.push_back(line.substr(0, line.find(' ')));
    }
    // Callers index the result without a check of their own, so a short list must not get out of
    // here.
    if (digests.size() != files.size()) {
        throw std::runtime_error(tool + " did not digest every file");
    }
    return digests;
}

void write_raw_image(const fs::path &iso, const fs::path &raw, RawSector kind) {
    std::ifstream in(iso, std::ios::binary);
    std::ofstream out(raw, std::ios::binary);
    Bytes user(kCookedSectorBytes);
    Bytes sector(kRawSectorBytes);
    // Only a full 2048-byte read enters the body, so the address given to each sector is its index
    // in the ISO image, starting at 0.
    for (uint32_t lba = 0; in.read(reinterpret_cast<char *>(user.data()), kCookedSectorBytes); ++lba) {
        make_raw_sector(std::span<uint8_t, kRawSectorBytes>(sector.data(), kRawSectorBytes), kind, lba, user.data());
        out.write(reinterpret_cast<const char *>(sector.data()), kRawSectorBytes);
    }
    // gcount holds what the last, failed read got. An image of 5000 bytes gives two sectors and
    // then 904 left over, which throws; a whole number of sectors leaves 0.
    if (in.gcount() != 0 || !out) {
        throw std::runtime_error("cannot turn " + iso.string() + " into raw sectors");
    }
}

SyntheticEdition::SyntheticEdition(const fs::path &folder, EditionOptions options) : options_(std::move(options)) {
    tree = folder / "tree";
    iso = folder / "disc.iso";
    raw_mode1 = folder / "disc-mode1.bin";
    raw_mode2 = folder / "disc-mode2.bin";
    files = options_.disc ? written_files(options_, tree) : default_files(options_);
    // Assignment replaces a file of the same path, so extra files win over default and
    // disc-written ones.
    for (const auto &[path, bytes] : options_.extra_files) {
        files[path] = bytes;
    }
    // Files from a disc writer are written again with the same bytes; this pass is what puts an
    // added SYSTEM.CNF and the extra files into the tree.
    for (const auto &[path, bytes] : files) {
        fs::create_directories((tree / path).parent_path());
        write_file(tree / path, bytes);
        sizes[path] = bytes.size();
    }
    // Large files are entered in sizes but not in files, which would need their whole contents in
    // memory. Coming last, they overwrite a small file at the same path.
    for (const LargeFile &large : options_.large_files) {
        write_large_file(tree / large.path, large);
        sizes[large.path] = large.bytes;
    }
    std::vector<fs::path> paths;
    for (const auto &[path, bytes] : sizes) {
        paths.push_back(tree / path);
    }
    const std::vector<std::string> digests = tool_digests("sha256sum", paths);
    size_t i = 0;
    // Walks the same unchanged map as the loop that built the paths, so index i meets the same
    // file in both.
    for (const auto &[path, bytes] : sizes) {
        sha256[path] = digests[i++];
    }

    // The image is a snapshot of the tree, so all files have to be in place by now.
    write_iso(tree, IsoTool::Xorriso, iso);
    write_raw_image(iso, raw_mode1, RawSector::Mode1);
    write_raw_image(iso, raw_mode2, RawSector::Mode2Form1);
    // Mode 2 goes first, so raw[0] is the edition's identity and raw[1] the Mode 1 digest.
    const std::vector<std::string> raw = tool_digests("sha1sum", {raw_mode2, raw_mode1});
    raw_sha1 = raw[0];
    raw_mode1_sha1 = raw[1];
    raw_bytes = fs::file_size(raw_mode2);
}

std::string SyntheticEdition::manifest_json(std::string_view release, std::string_view parent_raw_sha1) const {
    std::string text = "{\"schema\": 1, \"release\": " + json_text(release) +
                       ", \"parent_raw_sha1\": " + json_text(parent_raw_sha1) +
                       ", \"generator\": \"synthetic edition\", \"files\": [";
    // The separator gains its comma only after the first element, so the list has no trailing
    // comma and stays valid when empty.
    const char *separator = "\n  ";
    // Going by sizes rather than files includes the large files. Each path needs a digest too, as
    // sha256.at throws for a path it lacks.
    for (const auto &[path, bytes] : sizes) {
        text += separator;
        text += "{\"path\": " + json_text(path) + ", \"bytes\": " + std::to_string(bytes) +
                ", \"sha256\": " + json_text(sha256.at(path)) + "}";
        separator = ",\n  ";
    }
    return text + "\n]}\n";
}

// A different raw_sha1_text changes only the digest; the byte count still describes the Mode 2
// image. The manifest is just a name here and is not opened.
std::string SyntheticEdition::catalog_entry(std::string_view manifest, std::string_view raw_sha1_text) const {
    std::string text = "{\"id\": " + json_text(options_.id) + ", \"region\": " + json_text(options_.region) +
                       ", \"serial\": " + json_text(options_.serial) +
                       ", \"executable\": " + json_text(options_.executable) +
                       ", \"display_name\": \"Synthetic edition\", \"runtime\": " + json_text(options_.runtime) +
                       ", \"card_prefix\": " + json_text(options_.card_prefix) + ", \"raw\": {\"sha1\": " +
                       json_text(raw_sha1_text) + ", \"bytes\": " + std::to_string(raw_bytes) +
                       ", \"layout\": \"single-track-raw-2352\"}";
    if (!manifest.empty()) {
        text += ", \"manifest\": " + json_text(manifest);
    }
    return text + "}";
}

fs::path SyntheticEdition::write_catalog(const fs::path &folder) const {
    fs::create_directories(folder);
    write_file(folder / "manifest.json", manifest_json());
    const fs::path catalog = folder / "supported-discs.json";
    write_file(catalog, catalog_json({catalog_entry("manifest.json")}));
    return catalog;
}

// Elements are inserted as they are, with no escaping, so each must already be a JSON value such
// as catalog_entry returns.
std::string catalog_json(const std::vector<std::string> &releases) {
    std::string text = "{\"schema\": 1, \"upstream_revision\": \"synthetic\", \"releases\": [";
    const char *separator = "\n  ";
    for (const std::string &release : releases) {
        text += separator + release;
        separator = ",\n  ";
    }
    return text + "\n]}\n";
}

}  // namespace kesh::test
