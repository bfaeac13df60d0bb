// PSB archives: loading through the files provider with the "mdf" wrapper, opening, every value kind, lists,
// objects and paths, and the refusals of broken containers.
#include "src/remaster/psb.h"
#include "tests/support/bytes.h"
#include "tests/support/psb_writer.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

namespace {

using kesh::test::Bytes;
using kesh::test::PsbWriter;

// Owns a buffer returned by kesh_remaster_load and releases it with std::free, even when a failed
// ASSERT leaves the test early. A null data is the only sign of a refused load; size cannot tell,
// because a successful load may report 0 bytes.
struct Loaded {
    // A unique_ptr whose deleter is a function pointer cannot be default-constructed, so the
    // deleter is named here to let load() begin with an empty Loaded.
    std::unique_ptr<uint8_t, decltype(&std::free)> data{nullptr, &std::free};
    uint64_t size = 0;
};

// The loader's second result, the size, is written straight into the struct that goes back to the
// caller, so buffer and size stay together.
Loaded load(const std::filesystem::path &path) {
    Loaded l;
    l.data.reset(kesh_remaster_load(path.c_str(), &l.size));
    return l;
}

// An opened archive over its own bytes.
class Archive {
public:
    // The parameter has been emptied by the move, so the open reads from the member. The default
    // initialisers, opened_ = -1 among them, run before this body, which then stores the real
    // result.
    explicit Archive(Bytes bytes) : bytes_(std::move(bytes)) { opened_ = kesh_psb_open(&psb_, bytes_.data(), bytes_.size()); }
    // Runs for refused archives as well, so kesh_psb_close has to accept a KeshPsb whose open
    // failed; the refusal cases below depend on it.
    ~Archive() { kesh_psb_close(&psb_); }
    // A copy would hold the same KeshPsb contents, and both destructors would close them.
    Archive(const Archive &) = delete;
    Archive &operator=(const Archive &) = delete;

    // kesh_psb_open answers 0 for success, so the test is for zero and not for truth.
    bool opened() const { return opened_ == 0; }
    const KeshPsb *operator->() const { return &psb_; }
    const KeshPsb *get() const { return &psb_; }
    uint64_t root() const { return psb_.root; }

private:
    Bytes bytes_;
    KeshPsb psb_{};
    int opened_ = -1;
};

// Each file either loads to exact bytes or is refused with a null pointer. A size mismatch in
// either direction is a refusal, so a caller never receives a buffer cut short or padded.
TEST(PsbLoad, UnpacksTheMdfWrapperOnlyWhenItGivesTheAnnouncedSize) {
    kesh::test::TempDir dir;
    const Bytes plain = kesh::test::word_text(5000, 1);
    // compress2 reads this as the room available and writes back the length used, so the stream is
    // trimmed to it afterwards. 64 bytes are ample for the few that an empty zlib stream takes.
    uLongf empty_size = 64;
    Bytes empty_stream(empty_size);
    ASSERT_EQ(compress2(empty_stream.data(), &empty_size, nullptr, 0, 9), Z_OK);
    empty_stream.resize(empty_size);
    // The wrapper's header is eight bytes: the magic with its zero byte, then the unpacked size as
    // a little-endian 32-bit number, here 0. The zlib stream follows directly.
    Bytes empty_mdf = {'m', 'd', 'f', 0, 0, 0, 0, 0};
    empty_mdf.insert(empty_mdf.end(), empty_stream.begin(), empty_stream.end());

    // In loaded, nullopt means the load must fail, while an empty Bytes means it must succeed with
    // 0 bytes. The size-0 mdf file and the empty file differ in just this.
    struct Case {
        const char *name;
        Bytes file;
        std::optional<Bytes> loaded;
    };
    // The same 5000-byte text is announced as 5000, 5001 and 4999 bytes, and only the exact size
    // loads. The three-byte file carries the magic but not the whole header, so it passes through
    // unchanged like a file without a wrapper.
    const Case cases[] = {
        {"a file without the magic, as it stands", plain, plain},
        {"a file shorter than the wrapper's header", Bytes{'m', 'd', 'f'}, Bytes{'m', 'd', 'f'}},
        {"an mdf file", kesh::test::mdf_wrap(plain), plain},
        {"an mdf file of size 0", empty_mdf, Bytes{}},
        {"a stream giving fewer bytes than announced", kesh::test::mdf_wrap(plain, 5001), std::nullopt},
        {"a stream giving more bytes than announced", kesh::test::mdf_wrap(plain, 4999), std::nullopt},
        {"a size beyond what the stream could hold", kesh::test::mdf_wrap(plain, 0xFFFFFFF0u), std::nullopt},
        {"a broken stream", Bytes{'m', 'd', 'f', 0, 4, 0, 0, 0, 0x78, 0x9C, 0xFF, 0xFF}, std::nullopt},
        {"an empty file", Bytes{}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path path = dir / "file.psb";
        kesh::test::write_file(path, c.file);
        const Loaded l = load(path);
        if (!c.loaded) {
            EXPECT_EQ(l.data, nullptr);
            continue;
        }
        // These two are ASSERTs because the comparison after them reads l.size bytes through the
        // pointer.
        ASSERT_NE(l.data, nullptr);
        ASSERT_EQ(l.size, c.loaded->size());
        EXPECT_EQ(Bytes(l.data.get(), l.data.get() + l.size), *c.loaded);
    }
    EXPECT_EQ(load(dir / "missing").data, nullptr);

    // The size-0 file is a one-byte buffer reported as 0 bytes, which no archive can be.
    kesh::test::write_file(dir / "empty.psb", empty_mdf);
    const Loaded empty = load(dir / "empty.psb");
    ASSERT_NE(empty.data, nullptr);
    KeshPsb psb{};
    // The pointer is valid and only the size is 0, so the refusal has to come from the length
    // check and not from a null test.
    EXPECT_EQ(kesh_psb_open(&psb, empty.data.get(), empty.size), -1);
}

// Each case damages one thing in an archive that would otherwise open. The refusal has to happen
// in the open itself, before any value is read.
TEST(PsbOpen, RefusesBrokenContainers) {
    PsbWriter writer({"alpha", "beta"});
    const Bytes good = writer.build(writer.object({{"alpha", kesh::test::psb_int(1, 1)}}));
    // Without this check the cases cut from these bytes could be refused for a fault of the writer
    // and prove nothing.
    ASSERT_TRUE(Archive(good).opened());

    // In a trie, tails gives the node where a name ends and tree gives each node's parent, so a
    // name is read backwards from its end. The damaged tries below each break one step of that
    // walk.
    kesh::test::PsbTrie cycle = kesh::test::psb_trie({"ab"});
    // tree[tails[0]] is the node of the last letter. Making it its own parent means the walk never
    // arrives at the root, so the reader needs a bound of its own to stop.
    cycle.tree[cycle.tree[cycle.tails[0]]] = cycle.tree[cycle.tails[0]];  // the last letter is its own parent
    kesh::test::PsbTrie leaf_outside = kesh::test::psb_trie({"ab"});
    // The tree's size is the first index outside it, which a check written with > in place of >=
    // would let through.
    leaf_outside.tails[0] = leaf_outside.tree.size();
    kesh::test::PsbTrie parent_outside = kesh::test::psb_trie({"ab"});
    // Here the starting node is valid and the fault shows only after one step up, so checking the
    // tails alone is not enough.
    parent_outside.tree[parent_outside.tails[0]] = parent_outside.tree.size() + 5;
    kesh::test::PsbTrie code_outside = kesh::test::psb_trie({"ab"});
    // The tree stays whole while the charset keeps a single entry, so nodes that are valid in the
    // tree have no entry to look up in the charset.
    code_outside.charset.resize(1);

    // The root's offset is the 32-bit word at byte 36 and ends at byte 40, so 39 bytes cut off its
    // last byte.
    Bytes short_header(good.begin(), good.begin() + 39);
    Bytes bad_magic = good;
    bad_magic[2] = 'C';
    Bytes bad_trie_array = good;
    // The word at byte 12 says where the charset array begins. Array width bytes start at 13 for
    // one byte and reach 20 for eight, so 12 is the nearest value below the range.
    bad_trie_array[kesh::test::read_u32le(good.data() + 12)] = 12;  // no width byte where the charset starts
    Bytes root_outside = good;
    // Cutting the data at the root's own offset makes that offset equal to the size: one past the
    // last byte, where no type byte can be read.
    root_outside.resize(kesh::test::read_u32le(good.data() + 36));

    struct Case {
        const char *name;
        Bytes archive;
    };
    const Case cases[] = {
        {"39 bytes", short_header},
        {"a magic other than PSB", bad_magic},
        {"flags 1 (encrypted)", writer.build(kesh::test::psb_null(), 1)},
        {"a trie array without its width byte", bad_trie_array},
        {"a cycle in the trie", writer.build(kesh::test::psb_null(), 0, cycle)},
        {"a tail outside the tree", writer.build(kesh::test::psb_null(), 0, leaf_outside)},
        {"a parent outside the tree", writer.build(kesh::test::psb_null(), 0, parent_outside)},
        {"a node outside the charset", writer.build(kesh::test::psb_null(), 0, code_outside)},
        {"a root at the end of the data", root_outside},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Archive a(c.archive);
        EXPECT_FALSE(a.opened());
        // A refused open must show no names, even when the fault was met inside the trie. Code
        // that looks at the table without checking the result then finds it empty.
        EXPECT_EQ(a->names, nullptr);
        EXPECT_EQ(a->name_count, 0u);
    }
}

// "tex" ends inside "texture", so one name's end must not hide the longer name that goes on from
// the same letters.
TEST(PsbOpen, RebuildsNamesFromTheTrie) {
    // The name is 40 + 260 + 3 = 303 bytes. Its last 256 begin at byte 47, so the x run and seven
    // y are lost, leaving 253 y and "end". Two different letters make a wrong cut visible.
    const std::string long_name = std::string(40, 'x') + std::string(260, 'y') + "end";
    const std::vector<std::string> names = {"tex", "texture", "imageList", "a", "mpd", long_name};
    PsbWriter writer(names);
    Archive a(writer.build(kesh::test::psb_null()));
    ASSERT_TRUE(a.opened());
    ASSERT_EQ(a->name_count, names.size());
    // The bound n + 1 stops before the last name, the long one, which does not come back whole and
    // is compared separately.
    for (size_t n = 0; n + 1 < names.size(); ++n) {
        EXPECT_STREQ(a->names[n], names[n].c_str());
    }
    EXPECT_EQ(std::string(a->names[names.size() - 1]), long_name.substr(long_name.size() - 256))
        << "a name longer than 256 bytes keeps its last 256";
}

TEST(PsbValues, EveryTypeByteReadsAsItsKindAndValue) {
    PsbWriter writer({"n"});
    // The string and the chunk are added before the table is built because the references in it
    // are made from the indices returned here.
    const uint64_t text = writer.add_string("hello");
    const uint64_t chunk = writer.add_chunk(Bytes{1, 2, 3});
    // The integer is what kesh_psb_int answers for any kind of value: 0 where there is no number,
    // so a caller must ask for the kind to tell a stored 0 from a missing one.
    struct Case {
        const char *name;
        Bytes value;
        KeshPsbKind kind;
        int64_t integer;
    };
    // Floating values are cut toward zero, so 2.9 gives 2 and -7.5 gives -7, and 1e30 is held at
    // INT64_MAX. Integers are little-endian behind a type byte of 4 plus the width: 6, 0xFF, 0x7F
    // is two bytes wide and reads as 0x7FFF.
    const Case cases[] = {
        {"null", kesh::test::psb_null(), KESH_PSB_NONE, 0},
        {"null (type 1)", Bytes{1}, KESH_PSB_NONE, 0},
        {"false", kesh::test::psb_bool(false), KESH_PSB_BOOL, 0},
        {"true", kesh::test::psb_bool(true), KESH_PSB_BOOL, 1},
        {"the integer 0", kesh::test::psb_int(0, 0), KESH_PSB_INT, 0},
        {"a 1-byte 0xFF", kesh::test::psb_int(-1, 1), KESH_PSB_INT, -1},
        {"a 2-byte 0x7FFF", Bytes{6, 0xFF, 0x7F}, KESH_PSB_INT, 32767},
        {"a 3-byte negative", kesh::test::psb_int(-70000, 3), KESH_PSB_INT, -70000},
        {"a 5-byte value", kesh::test::psb_int(0x12'3456'789A, 5), KESH_PSB_INT, 0x12'3456'789A},
        {"an 8-byte minimum", kesh::test::psb_int(INT64_MIN, 8), KESH_PSB_INT, INT64_MIN},
        {"float 0.0", kesh::test::psb_float_zero(), KESH_PSB_FLOAT, 0},
        {"float 2.9", kesh::test::psb_float32(2.9f), KESH_PSB_FLOAT, 2},
        {"float -2.9", kesh::test::psb_float32(-2.9f), KESH_PSB_FLOAT, -2},
        {"double -7.5", kesh::test::psb_float64(-7.5), KESH_PSB_FLOAT, -7},
        {"double beyond 64 bits", kesh::test::psb_float64(1e30), KESH_PSB_FLOAT, INT64_MAX},
        {"an integer array", kesh::test::psb_int_array({1, 2}), KESH_PSB_INT_ARRAY, 0},
        {"a string", kesh::test::psb_string_ref(text, 1), KESH_PSB_STRING, 0},
        {"a chunk", kesh::test::psb_chunk_ref(chunk, 2), KESH_PSB_CHUNK, 0},
        {"a list", kesh::test::psb_list({}), KESH_PSB_LIST, 0},
        {"an object", writer.object({{"n", kesh::test::psb_null()}}), KESH_PSB_OBJECT, 0},
        {"type 34", Bytes{34}, KESH_PSB_BAD, 0},
        {"type 255", Bytes{255}, KESH_PSB_BAD, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Archive a(writer.build(c.value));
        ASSERT_TRUE(a.opened());
        EXPECT_EQ(kesh_psb_kind(a.get(), a.root()), c.kind);
        EXPECT_EQ(kesh_psb_int(a.get(), a.root()), c.integer);
    }
    // Integers of every width, and one whose bytes run past the data.
    for (int width = 1; width <= 8; ++width) {
        // The most negative integer of that width.
        const auto value = static_cast<int64_t>(~uint64_t{0} << (8 * width - 1));
        Archive a(writer.build(kesh::test::psb_int(value, width)));
        EXPECT_EQ(kesh_psb_int(a.get(), a.root()), value) << width << " bytes";
    }
    Bytes cut = writer.build(kesh::test::psb_int(0x1234, 4));
    // The root is the last thing in the archive, so this removes the top byte of 34 12 00 00. That
    // byte is a zero, so an unchecked read might still look right; the expected 0 shows that the
    // whole value is refused.
    cut.pop_back();
    Archive a(cut);
    // The open still succeeds, as the root's offset lies inside the data. Whether a value fits is
    // checked when it is read.
    ASSERT_TRUE(a.opened());
    EXPECT_EQ(kesh_psb_int(a.get(), a.root()), 0);
    // An offset equal to the size has no type byte to read and is answered as a bad kind.
    EXPECT_EQ(kesh_psb_kind(a.get(), cut.size()), KESH_PSB_BAD);
}

TEST(PsbValues, StringsChunksAndArraysStayInsideTheData) {
    PsbWriter writer({"items"});
    const uint64_t hello = writer.add_string("hello");
    const uint64_t empty = writer.add_string("");
    const uint64_t chunk = writer.add_chunk(Bytes{9, 8, 7, 6});
    // The references use index widths of 1, 3 and 4 bytes, so the accessors have to follow the
    // type byte. Index 7 and index 3 point past their tables, yet the list holding them is well
    // formed.
    const Bytes root = kesh::test::psb_list({kesh::test::psb_string_ref(hello, 3), kesh::test::psb_string_ref(empty, 4),
                                             kesh::test::psb_string_ref(7, 1), kesh::test::psb_chunk_ref(chunk, 4),
                                             kesh::test::psb_chunk_ref(3, 1),
                                             kesh::test::psb_int_array({5, 0x10000, 7}, 8, 3)});
    Archive a(writer.build(root));
    ASSERT_TRUE(a.opened());
    // Finding an item gives only its offset, so the items with bad references are found too; the
    // failure comes when the string or chunk is fetched.
    uint64_t item[6];
    for (uint64_t i = 0; i < 6; ++i) {
        ASSERT_EQ(kesh_psb_item(a.get(), a.root(), i, &item[i]), 0);
    }
    EXPECT_STREQ(kesh_psb_string(a.get(), item[0]), "hello");
    EXPECT_STREQ(kesh_psb_string(a.get(), item[1]), "");
    EXPECT_EQ(kesh_psb_string(a.get(), item[2]), nullptr) << "an index past the string table";
    EXPECT_EQ(kesh_psb_string(a.get(), item[3]), nullptr) << "a chunk is no string";
    const uint8_t *bytes = nullptr;
    uint64_t length = 0;
    ASSERT_EQ(kesh_psb_chunk(a.get(), item[3], &bytes, &length), 0);
    EXPECT_EQ(Bytes(bytes, bytes + length), (Bytes{9, 8, 7, 6}));
    EXPECT_EQ(kesh_psb_chunk(a.get(), item[4], &bytes, &length), -1) << "an index past the chunk tables";
    // 0x10000 takes three bytes, and a reader that kept only the low two would return 0.
    EXPECT_EQ(kesh_psb_array_item(a.get(), item[5], 1), 0x10000u);
    // Index 3 is one past the end. The answer is a plain 0 with no error sign, so callers must
    // know the array's length.
    EXPECT_EQ(kesh_psb_array_item(a.get(), item[5], 3), 0u);

    // A string whose text runs to the end of the data without a terminator: the string data is moved onto the
    // last three bytes, an integer's 0x7F 0x7F 0x7F.
    PsbWriter cut_writer({"x"});
    cut_writer.add_string("abc");
    Bytes cut = cut_writer.build(
        kesh::test::psb_list({kesh::test::psb_string_ref(0, 1), kesh::test::psb_int(0x7F7F7F, 3)}));
    Archive terminated(cut);
    ASSERT_TRUE(terminated.opened());
    uint64_t text = 0;
    ASSERT_EQ(kesh_psb_item(terminated.get(), terminated.root(), 0, &text), 0);
    // This first archive shows that the text reads correctly before the string data is moved, so
    // the null below is due to the move alone.
    EXPECT_STREQ(kesh_psb_string(terminated.get(), text), "abc");
    const uint32_t moved = static_cast<uint32_t>(cut.size() - 3);
    // The word at byte 20 is the start of the string data. The string's own offset there is 0, so
    // its text now begins at the last three bytes, none of which is zero. Only the header changes,
    // so the item offset found above still holds.
    std::memcpy(cut.data() + 20, &moved, 4);
    Archive unterminated(cut);
    ASSERT_TRUE(unterminated.opened());
    // The reader must look for the terminator inside the data before it hands out a C string;
    // otherwise the caller's strlen would run off the buffer.
    EXPECT_EQ(kesh_psb_string(unterminated.get(), text), nullptr);
}

TEST(PsbValues, CountsThatWouldWrapAreRefused) {
    PsbWriter writer({"x"});
    // Eight-byte counts so large that count × width wraps to a few bytes in 64 bits.
    Bytes list = {32, 20};
    kesh::test::ByteWriter count;
    // 32 marks a list and 20 an eight-byte count. With eight-byte entries, (2^61 + 1) × 8 = 2^64 +
    // 8, which wraps to 8, and the 16 zero bytes appended below would satisfy a check made on the
    // wrapped product.
    count.u64le((uint64_t{1} << 61) + 1);
    list.insert(list.end(), count.data().begin(), count.data().end());
    list.push_back(20);
    list.insert(list.end(), 16, 0);
    Archive a(writer.build(list));
    ASSERT_TRUE(a.opened());
    // A refused list counts as empty, so a loop over its count does nothing.
    EXPECT_EQ(kesh_psb_count(a.get(), a.root()), 0u);
    uint64_t item = 0;
    EXPECT_EQ(kesh_psb_item(a.get(), a.root(), 0, &item), -1);

    // A list item offset that would wrap past the end of the data.
    Bytes wrapping = {32, 13, 1, 20};
    kesh::test::ByteWriter offset;
    // This is 2^64 - 11. Added to a base inside the data it wraps to 11 bytes before that base, a
    // place that a check on the sum alone would accept.
    offset.u64le(~uint64_t{0} - 10);
    wrapping.insert(wrapping.end(), offset.data().begin(), offset.data().end());
    Archive b(writer.build(wrapping));
    ASSERT_TRUE(b.opened());
    // The array itself is sound, so the list still counts one item. The bad offset is found only
    // when that item is asked for.
    EXPECT_EQ(kesh_psb_count(b.get(), b.root()), 1u);
    EXPECT_EQ(kesh_psb_item(b.get(), b.root(), 0, &item), -1);
}

TEST(PsbTree, ListsObjectsAndPaths) {
    PsbWriter writer({"texture", "image", "width", "dup", "spare"});
    const uint64_t name = writer.add_string("map01");
    const Bytes first = writer.object({{"image", kesh::test::psb_string_ref(name, 1)}, {"width", kesh::test::psb_int(320, 2)}});
    const Bytes second = writer.object({{"width", kesh::test::psb_int(640, 2)}});
    const Bytes root = writer.object({{"texture", kesh::test::psb_list({first, second})},
                                      {"dup", kesh::test::psb_int(1, 1)},
                                      {"dup", kesh::test::psb_int(2, 1)}});
    Archive a(writer.build(root));
    ASSERT_TRUE(a.opened());
    const KeshPsb *psb = a.get();

    // Both members named "dup" are counted, so the count is of entries and not of distinct names.
    EXPECT_EQ(kesh_psb_members(psb, a.root()), 3u);
    const char *member_name = nullptr;
    uint64_t value = 0;
    ASSERT_EQ(kesh_psb_member_at(psb, a.root(), 1, &member_name, &value), 0);
    EXPECT_STREQ(member_name, "dup");
    EXPECT_EQ(kesh_psb_member_at(psb, a.root(), 3, &member_name, &value), -1);
    ASSERT_EQ(kesh_psb_member(psb, a.root(), "dup", &value), 0);
    EXPECT_EQ(kesh_psb_int(psb, value), 1) << "the first of two members of one name";
    // "spare" is in the archive's name table but not in this object, so finding the name in the
    // table is not enough.
    EXPECT_EQ(kesh_psb_member(psb, a.root(), "spare", &value), -1);

    struct PathCase {
        const char *path;
        std::optional<int64_t> width;  // the width found there, or none when the lookup fails
    };
    // One trailing slash is accepted, but an empty component in the middle is not. A list index
    // must be digits only and inside the list, and a path cannot go on below an integer.
    const PathCase paths[] = {
        {"texture/0/width", 320}, {"texture/1/width", 640}, {"texture/1/width/", 640}, {"texture/2/width", {}},
        {"texture/0a/width", {}}, {"texture/-1/width", {}}, {"texture/x/width", {}},   {"texture//width", {}},
        {"nothing", {}},          {"texture/0/width/more", {}},
    };
    for (const PathCase &p : paths) {
        SCOPED_TRACE(p.path);
        // The marker shows that a failed lookup leaves the caller's variable as it was.
        uint64_t found = 12345;
        const int rc = kesh_psb_path(psb, a.root(), p.path, &found);
        if (p.width) {
            ASSERT_EQ(rc, 0);
            EXPECT_EQ(kesh_psb_int(psb, found), *p.width);
        } else {
            EXPECT_EQ(rc, -1);
            EXPECT_EQ(found, 12345u);
        }
    }
    ASSERT_EQ(kesh_psb_path(psb, a.root(), "texture/0/image", &value), 0);
    EXPECT_STREQ(kesh_psb_string(psb, value), "map01");
    // With no components to follow, the path leads to the value it started from.
    ASSERT_EQ(kesh_psb_path(psb, a.root(), "", &value), 0);
    EXPECT_EQ(value, a.root());
    EXPECT_EQ(kesh_psb_path(psb, a.root(), (std::string(128, 'a') + "/x").c_str(), &value), -1)
        << "a component of 128 bytes";
}

TEST(PsbTree, ObjectsWithBrokenArraysHaveNoMembers) {
    PsbWriter writer({"a", "b"});
    const Bytes good = writer.object({{"a", kesh::test::psb_null()}, {"b", kesh::test::psb_null()}});
    // The same object with one offset fewer than names, one with no members, one naming a name past the table.
    Bytes unequal = {33};
    // 33 marks an object: an array of name indices, an array of offsets, then the values. Here two
    // names face one offset, so the second name has no value.
    for (const Bytes &part : {kesh::test::psb_int_array({0, 1}), kesh::test::psb_int_array({0}), kesh::test::psb_null()}) {
        unequal.insert(unequal.end(), part.begin(), part.end());
    }
    Bytes none = {33};
    for (const Bytes &part : {kesh::test::psb_int_array({}), kesh::test::psb_int_array({})}) {
        none.insert(none.end(), part.begin(), part.end());
    }
    Bytes unknown_name = {33};
    // Index 9 is past the two names of the table, although both arrays have the same length.
    for (const Bytes &part : {kesh::test::psb_int_array({9}), kesh::test::psb_int_array({0}), kesh::test::psb_null()}) {
        unknown_name.insert(unknown_name.end(), part.begin(), part.end());
    }
    struct Case {
        const char *name;
        Bytes object;
        uint64_t members;
    };
    const Case cases[] = {
        {"two names and two offsets", good, 2},
        {"unequal arrays", unequal, 0},
        {"no members", none, 0},
        {"a name index past the name table", unknown_name, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Archive a(writer.build(c.object));
        ASSERT_TRUE(a.opened());
        EXPECT_EQ(kesh_psb_members(a.get(), a.root()), c.members);
        uint64_t value = 0;
        const char *name = nullptr;
        // The object with the unknown name still counts one member, but neither lookup can reach
        // it. A member count above 0 is therefore no promise that member_at succeeds.
        const bool lookups = c.members == 2;
        EXPECT_EQ(kesh_psb_member(a.get(), a.root(), "a", &value) == 0, lookups);
        EXPECT_EQ(kesh_psb_member_at(a.get(), a.root(), 0, &name, &value) == 0, lookups);
    }
}

}  // namespace
