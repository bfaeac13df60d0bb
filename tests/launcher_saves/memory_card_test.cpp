// The memory-card reader over raw images built field by field: the images it refuses whole, every
// problem a damaged directory gives its own file, agreement with a model of the layout written in
// Python, and reading through the files provider.

#include "launcher/core/saves/memory_card.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "launcher/core/common/sha256.h"
#include "tests/launcher_saves/save_fixtures.h"
#include "tests/support/faulty_files.h"
#include "tests/support/memory_card_image.h"
#include "tests/support/temp_dir.h"

using kesh::launcher::MemoryCard;
using kesh::test::Bytes;
using kesh::test::CardImage;
using kesh::test::CardWrapper;
using kesh::test::TempDir;
namespace fs = std::filesystem;

namespace {

using Status = MemoryCard::Status;

// With 8192 bytes to a block, contents(3) is 24576 bytes long.
constexpr size_t kBlock = CardImage::block_bytes;
const std::string kName = "BISLPS-03382GAME00";
const std::string kSizeRefusal = "a raw memory card must be exactly 131072 bytes";
const std::string kBadHeader = "the card header is missing or damaged";
const std::string kCannotRead = "cannot read the memory card file";

// The seed fixes the bytes, so equal arguments give equal contents, and different seeds let a test
// tell two files apart.
Bytes contents(int blocks, uint64_t seed = 1) { return kesh::test::random_bytes(blocks * kBlock, seed); }

// Works on its own copy: a smaller size cuts the end off, a larger one pads with zeros. Cutting
// makes a signature too short to recognise, and padding fills a wrapper's head up to where the
// card begins.
Bytes resized(Bytes bytes, size_t size) {
    bytes.resize(size, 0);
    return bytes;
}

Bytes joined(Bytes head, const Bytes &tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

std::string unsupported(const std::string &description) {
    return "this is " + description + ", which is not supported yet";
}

// A card with a single one-block file: what every refusal must throw away.
Bytes one_file_card() { return CardImage().file(kName, {0}, contents(1)).bytes(); }

struct Refusal {
    const char *name;
    Bytes image;
    Status status;
    std::string error;
};

// Each case refuses an image on a reader that already holds a good card, so the test covers the
// verdict and also that nothing of the earlier card survives.
TEST(MemoryCard, RefusesWholeImagesItCannotRead) {
    const Bytes card = CardImage().bytes();
    const Bytes dexdrive = kesh::test::wrapper_head(CardWrapper::DexDrive);
    const Bytes smart_link = kesh::test::wrapper_head(CardWrapper::SmartLink);
    // The cases pin the order of the checks. A wrapper's signature comes first: alone it gives
    // UnsupportedWrapper although the length is wrong too. One cut short is no longer recognised
    // and falls to the size check, which wants exactly 131072 bytes. Only an image of that size
    // has its header examined, so a card of zeros gives BadHeader while a card one byte short
    // gives WrongSize.
    const Refusal cases[] = {
        {"no bytes", {}, Status::WrongSize, kSizeRefusal},
        {"three bytes", {'1', '2', '3'}, Status::WrongSize, kSizeRefusal},
        {"a DexDrive signature alone", dexdrive, Status::UnsupportedWrapper, unsupported("a DexDrive (.gme) card")},
        {"a DexDrive card", joined(resized(dexdrive, 3904), card), Status::UnsupportedWrapper,
         unsupported("a DexDrive (.gme) card")},
        {"a DexDrive signature cut by a byte", resized(dexdrive, 10), Status::WrongSize, kSizeRefusal},
        {"a VGS card", joined(resized(kesh::test::wrapper_head(CardWrapper::Vgs), 64), card),
         Status::UnsupportedWrapper, unsupported("a VGS (.mem/.vgs) card")},
        {"a PS3 export signature alone", kesh::test::wrapper_head(CardWrapper::Psv), Status::UnsupportedWrapper,
         unsupported("a PS3 single-save export (.psv)")},
        {"a Smart Link card", joined(resized(smart_link, 256), card), Status::UnsupportedWrapper,
         unsupported("a Smart Link card (.psm)")},
        {"a Smart Link signature cut by a byte", resized(smart_link, 6), Status::WrongSize, kSizeRefusal},
        {"a card one byte short", resized(card, card.size() - 1), Status::WrongSize, kSizeRefusal},
        {"a card one byte long", resized(card, card.size() + 1), Status::WrongSize, kSizeRefusal},
        {"a card of zero bytes", Bytes(CardImage::card_bytes, 0), Status::BadHeader, kBadHeader},
        {"a header whose checksum is wrong", CardImage().damage_frame(0).bytes(), Status::BadHeader, kBadHeader},
        {"a header mark in lower case", CardImage().magic("mc").bytes(), Status::BadHeader, kBadHeader},
        {"another header mark", CardImage().magic("MD").bytes(), Status::BadHeader, kBadHeader},
    };
    for (const Refusal &c : cases) {
        SCOPED_TRACE(c.name);
        MemoryCard reader;
        // A new reader has no files, so the check for an empty list below would prove nothing
        // without this first parse.
        ASSERT_EQ(Status::Ok, reader.parse(one_file_card()));
        EXPECT_EQ(c.status, reader.parse(c.image));
        EXPECT_EQ(c.error, reader.error());
        EXPECT_TRUE(reader.files().empty());
    }
}

struct Listed {
    std::string name;
    int first_block;
    int blocks;
    std::string problem;
    bool operator==(const Listed &) const = default;
};

// GoogleTest finds this operator through the type's namespace and prints failed comparisons with
// it. The quotes make an empty problem visible.
std::ostream &operator<<(std::ostream &out, const Listed &f) {
    return out << "{" << f.name << ", " << f.first_block << ", " << f.blocks << ", \"" << f.problem << "\"}";
}

struct CardCase {
    const char *name;
    CardImage card;
    // Empty for a card that parses but lists nothing, as when a frame marked middle has no first
    // frame before it.
    std::vector<Listed> files;
};

Bytes text_bytes(const std::string &text) { return Bytes(text.begin(), text.end()); }

// In these cases parse still returns Ok with an empty error, and the damage shows only in the
// problem of the file it touches. A caller that looked at the status alone would take a broken
// file for a good one.
TEST(MemoryCard, GivesEveryDamagedEntryItsOwnProblem) {
    // The longest name the field holds: one case adds a 21st byte, a slash that would make the
    // name invalid if it were read.
    const std::string twenty(20, 'A');
    const std::string shared = "blocks are shared with another file";
    // Entry numbers start at 0 and entry n lies in frame n + 1, so damage_frame(7) hits the entry
    // of block 6; replacement names count from 1, which makes block 2 "(block 3)". The block count
    // tells how far the chain was followed: with the chain 0, 1, 2 and entry 1 freed it is 1, and
    // with the first entry damaged it is 0. A chain problem is reported ahead of an invalid name,
    // though the name is still replaced, and a wrong size is reported ahead of sharing.
    const CardCase cases[] = {
        {"a formatted card", CardImage(), {}},
        {"a one-block file", CardImage().file(kName, {0}, contents(1)), {{kName, 0, 1, ""}}},
        {"a chain in any order", CardImage().file(kName, {7, 2, 11}, contents(3)), {{kName, 7, 3, ""}}},
        {"fifteen blocks", CardImage().file(kName, {14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, contents(15)),
         {{kName, 14, 15, ""}}},
        {"a frame marked last that points on", CardImage().file(kName, {3, 5, 7}, contents(3)).state(5, 0x53),
         {{kName, 3, 3, ""}}},
        {"a middle frame that points nowhere", CardImage().file(kName, {0, 1}, contents(2)).state(1, 0x52),
         {{kName, 0, 2, "block chain ends early"}}},
        {"a first frame that points to itself", CardImage().file(kName, {4}, contents(1)).next(4, 4),
         {{kName, 4, 1, "block chain loops"}}},
        {"a chain back to its start", CardImage().file(kName, {0, 1, 2}, contents(3)).next(2, 0),
         {{kName, 0, 3, "block chain loops"}}},
        {"a next pointer one past the last entry", CardImage().file(kName, {0, 1}, contents(2)).next(1, 15),
         {{kName, 0, 2, "block chain points outside the card"}}},
        {"a next pointer far out", CardImage().file(kName, {0}, contents(1)).next(0, 0xFFFE),
         {{kName, 0, 1, "block chain points outside the card"}}},
        {"a freed frame inside a chain", CardImage().file(kName, {0, 1, 2}, contents(3)).state(1, 0xA0),
         {{kName, 0, 1, "broken block chain"}}},
        {"a chain into another file's first frame",
         CardImage().file(kName, {0, 1}, contents(2)).file("B", {2}, contents(1)).state(1, 0x52).next(1, 2),
         {{kName, 0, 2, "broken block chain"}, {"B", 2, 1, ""}}},
        {"a damaged first frame", CardImage().file(kName, {6}, contents(1)).damage_frame(7),
         {{kName, 6, 0, "damaged directory entry"}}},
        {"a damaged later frame", CardImage().file(kName, {6, 8}, contents(2)).damage_frame(9),
         {{kName, 6, 1, "damaged directory entry"}}},
        {"a size field of one block for two", CardImage().file(kName, {0, 1}, contents(2)).size_field(0, 8192),
         {{kName, 0, 2, "file size does not match its blocks"}}},
        {"a name of 20 bytes and a 21st", CardImage().file(kName, {0}, contents(1)).name_field(0, text_bytes(twenty + "/")),
         {{twenty, 0, 1, ""}}},
        {"a name holding a slash", CardImage().file("A/B", {2}, contents(1)), {{"(block 3)", 2, 1, "invalid file name"}}},
        {"a name holding 0x7F", CardImage().file("A\x7F", {2}, contents(1)), {{"(block 3)", 2, 1, "invalid file name"}}},
        {"a name in UTF-8", CardImage().file("caf\xC3\xA9", {2}, contents(1)), {{"(block 3)", 2, 1, "invalid file name"}}},
        {"a name starting with a dot", CardImage().file(".A", {2}, contents(1)), {{"(block 3)", 2, 1, "invalid file name"}}},
        {"an empty name", CardImage().file("", {2}, contents(1)), {{"(block 3)", 2, 1, "invalid file name"}}},
        {"a dot inside a name", CardImage().file("A.B", {2}, contents(1)), {{"A.B", 2, 1, ""}}},
        {"a bad name and a loop", CardImage().file("A:B", {0, 1}, contents(2)).next(1, 1),
         {{"(block 1)", 0, 2, "block chain loops"}}},
        {"two chains through one block",
         CardImage().file(kName, {0, 4}, contents(2)).file("B", {1, 4}, contents(2)),
         {{kName, 0, 2, shared}, {"B", 1, 2, shared}}},
        {"a shared block beside another problem",
         CardImage().file(kName, {0, 4}, contents(2)).file("B", {1, 4}, contents(2)).size_field(0, 3 * 8192),
         {{kName, 0, 2, "file size does not match its blocks"}, {"B", 1, 2, shared}}},
        {"a frame marked middle starts nothing", CardImage().state(3, 0x52).next(3, 4), {}},
    };
    for (const CardCase &c : cases) {
        SCOPED_TRACE(c.name);
        MemoryCard reader;
        ASSERT_EQ(Status::Ok, reader.parse(c.card.bytes()));
        EXPECT_EQ("", reader.error());
        std::vector<Listed> listed;
        for (const MemoryCard::File &file : reader.files()) {
            listed.push_back({file.name, file.first_block, file.blocks, file.problem});
            // A file is handed over whole or not at all: one with a problem must have no bytes,
            // even where its chain was followed to the end, as with a wrong size field.
            EXPECT_EQ(file.problem.empty() ? file.blocks * kBlock : 0, file.bytes.size()) << file.name;
        }
        EXPECT_EQ(c.files, listed);
    }
}

// The chain 9, 2, 11 neither rises nor falls, so a reader that took the blocks in card order would
// return the right bytes in the wrong order and fail.
TEST(MemoryCard, ReadsEachFileFromItsBlocksInChainOrder) {
    const Bytes first = contents(3, 7);
    const Bytes second = contents(1, 8);
    MemoryCard reader;
    ASSERT_EQ(Status::Ok, reader.parse(CardImage().file(kName, {9, 2, 11}, first).file("B", {0}, second).bytes()));
    ASSERT_EQ(2u, reader.files().size());
    EXPECT_EQ("B", reader.files()[0].name);  // directory order, not the order the files were written
    EXPECT_EQ(second, reader.files()[0].bytes);
    EXPECT_EQ(first, reader.files()[1].bytes);
}

// Indexed by the numeric value of a status, so the order has to match the enumerators and the
// spelling has to match what the script prints. A status added to the enumeration needs its name
// here too.
const char *const kStatusNames[] = {"Ok", "Unreadable", "WrongSize", "UnsupportedWrapper", "BadHeader"};

std::string sha256_of(const std::vector<uint8_t> &bytes) {
    kesh::launcher::Sha256 digest;
    digest.update(bytes.data(), bytes.size());
    return digest.hex_digest();
}

// Cards made at random by an independent writer of the raw layout, with the faults real cards show;
// the script's own reader of that layout says what each card holds.
TEST(MemoryCard, ListsWhatAModelOfTheLayoutLists) {
    TempDir dir;
    constexpr int kCards = 120;
    const kesh::test::ProgramResult model = kesh::test::run_card_model("cards", dir.path(), kCards);
    ASSERT_EQ(0, model.exit_status) << model.err;

    // Both sides are compared as text, so this loop has to follow the script's format to the
    // character: a line such as "card 7 Ok", with the error after it if there is one, then an
    // indented line for each file.
    std::ostringstream ours;
    for (int n = 0; n < kCards; ++n) {
        MemoryCard reader;
        const Status status = reader.load(dir / ("card-" + std::to_string(n) + ".mcr"));
        ours << "card " << n << " " << kStatusNames[static_cast<int>(status)];
        if (!reader.error().empty()) {
            ours << " " << reader.error();
        }
        ours << "\n";
        for (const MemoryCard::File &file : reader.files()) {
            // The fields are name, first block, blocks, problem and digest. A file without bytes
            // ends in "-", so it cannot be mistaken for one with a digest.
            ours << "  " << file.name << "|" << file.first_block << "|" << file.blocks << "|" << file.problem << "|"
                 << (file.bytes.empty() ? "-" : sha256_of(file.bytes)) << "\n";
        }
    }
    EXPECT_EQ(model.out, ours.str());
}

struct LoadCase {
    const char *name;
    size_t file_bytes;  // 0: no file at all
    bool size_fails;
    bool open_fails;
    Status status;
    std::string error;
    // Whether load came as far as asking to read the file; it is true even when that request is
    // then made to fail.
    bool opened;
};

TEST(MemoryCard, LoadsThroughTheFilesProvider) {
    const std::string too_large = "the file is too large to be a memory card";
    // Reading is limited to 524288 bytes, with the limit itself allowed. The file of that size
    // starts with a DexDrive signature, so UnsupportedWrapper proves that its contents were looked
    // at; one byte more is refused on its size alone, before the file is opened. A size that
    // cannot be read also stops load before it opens anything.
    const LoadCase cases[] = {
        {"a card", CardImage::card_bytes, false, false, Status::Ok, "", true},
        {"no file", 0, false, false, Status::Unreadable, kCannotRead, false},
        {"a size that cannot be read", CardImage::card_bytes, true, false, Status::Unreadable, kCannotRead, false},
        {"a file that cannot be opened", CardImage::card_bytes, false, true, Status::Unreadable, kCannotRead, true},
        {"the largest file read", 524'288, false, false, Status::UnsupportedWrapper,
         unsupported("a DexDrive (.gme) card"), true},
        {"a file one byte larger", 524'289, false, false, Status::WrongSize, too_large, false},
    };
    for (const LoadCase &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path path = dir / "card.mcr";
        // The size picks the contents: card_bytes gives a real card with one file, 0 writes
        // nothing, and other sizes give a wrapper's head padded with zeros.
        if (c.file_bytes == CardImage::card_bytes) {
            CardImage().file(kName, {0}, contents(1)).write(path);
        } else if (c.file_bytes != 0) {
            kesh::test::write_file(path, resized(kesh::test::wrapper_head(CardWrapper::DexDrive), c.file_bytes));
        }
        kesh::test::FaultyFiles faults;
        bool opened = false;
        faults.fail_size = [&](const fs::path &) { return c.size_fails; };
        faults.fail_read = [&](const fs::path &) {
            opened = true;
            return c.open_fails;
        };
        MemoryCard reader;
        EXPECT_EQ(c.status, reader.load(path));
        EXPECT_EQ(c.error, reader.error());
        EXPECT_EQ(c.opened, opened);
        EXPECT_EQ(c.status == Status::Ok ? 1u : 0u, reader.files().size());
    }
}

// A load that refuses a file by its size does not get as far as parse, whose refusals empty the
// list. The reader still shows the previous card, so callers have to go by the status and not by
// whether files() is empty.
TEST(MemoryCard, AnEarlyRefusalOfLoadKeepsTheFilesOfTheLastParse) {
    TempDir dir;
    kesh::test::write_file(dir / "huge.mcr", Bytes(524'289, 0));
    MemoryCard reader;
    ASSERT_EQ(Status::Ok, reader.parse(one_file_card()));
    EXPECT_EQ(Status::WrongSize, reader.load(dir / "huge.mcr"));
    EXPECT_EQ(1u, reader.files().size());
}

}  // namespace
