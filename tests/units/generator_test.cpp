/*
 * Runs the binding generator script as a separate program and judges it by its exit status, its
 * output and the files it writes. Two tests feed it the descriptions kept in the source tree and
 * compare the result with the committed bindings byte for byte or through the script's own check.
 * The others write a tiny unit into a temporary directory, then look for an expected refusal or
 * for pieces of text in the generated sources. Each run goes through one helper that puts the
 * script and the source root ahead of the test's own arguments. Generated code is searched as text
 * here, not compiled.
 */
#include "tests/support/bytes.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using kesh::test::ProgramResult;
using kesh::test::TempDir;

fs::path generator() { return kesh::test::source_dir() / "tools" / "unitgen" / "unitgen.py"; }
fs::path committed() { return kesh::test::source_dir() / "generated" / "units"; }

// Full paths of the committed .unit files; anything else in that directory is passed over. A
// directory iterator gives entries in no fixed order, so the sort is what makes the argument list
// the same on every run and machine.
std::vector<std::string> unit_descriptions() {
    std::vector<std::string> paths;
    for (const auto &entry : fs::directory_iterator(committed() / "desc")) {
        if (entry.path().extension() == ".unit") {
            paths.push_back(entry.path().string());
        }
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

// Takes the arguments by value because it puts three more in front of them: the script for the
// interpreter to run, then --root and the source directory. The caller's arguments follow in their
// own order, so options such as --out can be given just as on a command line.
ProgramResult run_generator(std::vector<std::string> args) {
    args.insert(args.begin(), {generator().string(), "--root", kesh::test::source_dir().string()});
    return kesh::test::run_program(KESH_PYTHON3, args);
}

TEST(UnitGenerator, CommittedBindingsAreWhatTheDescriptionsGenerate) {
    std::vector<std::string> args = {"--check", committed().string()};
    const auto descriptions = unit_descriptions();
    // With no descriptions the run would have nothing to compare, so a wrong or empty directory
    // stops the test here.
    ASSERT_FALSE(descriptions.empty());
    args.insert(args.end(), descriptions.begin(), descriptions.end());
    const ProgramResult r = run_generator(args);
    // The exit status counts only if the program ended by itself, so exited is tested first. The
    // script's errors come before the command that brings the committed files up to date.
    EXPECT_TRUE(r.exited && r.exit_status == 0) << r.err << "(regenerate with: tools/unitgen/unitgen.py --out "
                                                   "generated/units generated/units/desc/*.unit)";
}

// Two runs over the same input into separate directories must agree with each other and with the
// committed files, so output that varies from run to run shows up even when one of the runs
// happens to match.
TEST(UnitGenerator, RegeneratingGivesTheSameBytes) {
    TempDir first, second;
    // Pointers, because an initializer list copies its elements and the two directories must stay
    // the ones compared below.
    for (const TempDir *dir : {&first, &second}) {
        std::vector<std::string> args = {"--out", dir->str()};
        const auto descriptions = unit_descriptions();
        args.insert(args.end(), descriptions.begin(), descriptions.end());
        const ProgramResult r = run_generator(args);
        // A failed run ends the test here, before the comparison could read files that were not
        // written.
        ASSERT_TRUE(r.exited && r.exit_status == 0) << r.err;
    }
    size_t files = 0;
    size_t committed_files = 0;
    for (const auto &entry : fs::directory_iterator(committed())) {
        const std::string name = entry.path().filename().string();
        // The committed directory also holds entries that are not output, such as desc, so only
        // names with the generator's three endings are counted.
        if (name.ends_with("_globals.cpp") || name.ends_with("_globals.h") || name.ends_with("_provider.cpp")) {
            ++committed_files;
        }
    }
    // The first run's directory leads: each name found there must have the same bytes in the
    // second run and in the committed directory.
    for (const auto &entry : fs::directory_iterator(first.path())) {
        const std::string name = entry.path().filename().string();
        const auto bytes = kesh::test::read_file(entry.path());
        EXPECT_EQ(bytes, kesh::test::read_file(second / name)) << name;
        EXPECT_EQ(bytes, kesh::test::read_file(committed() / name)) << name;
        ++files;
    }
    // The loop above looks up only names that the run wrote, so it would miss a committed file
    // that no description generates any more. The counts differ then: with 5 committed and 4
    // written, this fails.
    EXPECT_EQ(committed_files, files);
}

// One row is one refusal. To cover a new check, add a row with the smallest unit that breaks that
// rule alone, since another error could be reported in place of the expected one.
TEST(UnitGenerator, RefusesDescriptionsItCannotBind) {
    struct Case {
        const char *unit;       // lines after the unit's name, load address and image size
        const char *functions;  // the function map or the address map, or null
        // A part of the error text, not the whole of it, searched for exactly as written.
        const char *message;
    };
    // The image spans 0x80010000 up to, not including, 0x80010100. So g_early starts 4 bytes too
    // low, g_late starts exactly at the end, and g_state has 4 of its 8 bytes inside. g_wrap ends
    // at 0xFFFFFFF0 + 0x20, beyond 32 bits. In records a console pointer takes 4 bytes and a
    // native one 8: with p at 0..3 and q at 8..11, bytes 4..7 are left over, while a q at 2
    // overlaps p. Two rows of an 8-byte R need 16 bytes, not 24.
    const Case cases[] = {
        {"global g_early 0x8000FFFC 8 copy\n", nullptr, "g_early starts before the unit's image"},
        {"global g_wrap 0xFFFFFFF0 0x20 runtime\n", nullptr, "g_wrap wraps around the address space"},
        {"global g_b 0x80010010 4 copy\nglobal g_a 0x80010000 4 copy\n", nullptr, "g_a is out of console address order"},
        {"global g_state 0x800100FC 8 runtime\n", nullptr, "run-time state g_state has bytes in the image"},
        {"global g_late 0x80010100 4 copy\n", nullptr, "g_late lies wholly past the image end"},
        {"global g_twice 0x80010000 4 copy\nglobal g_twice 0x80010004 4 copy\n", nullptr, "g_twice is listed twice"},
        {"global g_p 0x80010000 8 pointer\n", nullptr, "a single pointer or long is 4 console bytes"},
        {"global g_c 0x80010000 6 code\n", nullptr, "a table holds whole 4-byte words"},
        {"record R console=8 native=16\n  pointer p 0\n  copy q 4 4\nend\nglobal g_r 0x80010000 24 record type=R count=2\n",
         nullptr,
         "24 console bytes are not 2 x 8 of R"},
        {"record R console=8 native=16\n  pointer p 0\nend\n", nullptr, "members of R cover 4 console bytes, not 8"},
        {"record R console=12 native=16\n  pointer p 0\n  copy q 8 4\nend\n", nullptr, "leaves bytes 4..7 undescribed"},
        {"record R console=8 native=16\n  pointer p 0\n  copy q 2 6\nend\n", nullptr, "overlaps the member before it"},
        {"global g_v 0x80010000 4 record type=Missing\n", nullptr, "unknown record type 'Missing'"},
        {"global g_x 0x80010000 4 copy colour=red\n", nullptr, "unknown option 'colour'"},
        {"functions t.functions\n", "0x80010000 f_a nobody\n", "unknown provider 'nobody'"},
        {"functions t.functions\n", "0x80010010 f_b none\n0x80010000 f_a none\n", "f_a is out of console address order"},
        {"edition 1 1\nglobal g_a 0x80010000 4 copy\nglobal g_b 0x80010004 4 copy\n", nullptr,
         "2 globals, but the edition has 1"},
        {"frobnicate\n", nullptr, "unknown directive 'frobnicate'"},
        {"global g_p 0x80010000 4 pointer native=16\n", nullptr,
         "g_p: the description says 16 native bytes, but its type makes 8"},
        {"global g_c 0x80010000 8 code strides=4/16\n", nullptr,
         "g_c: the description says strides 4 / 16, but its type makes 4 / 8"},
        {"record R console=4 native=8\n  pointer p 0\nend\nglobal g_c 0x80010000 8 code type=R\n", nullptr,
         "R is not one code entry"},
        {"functions t.functions\n", "0x80010000 f_a none f_native\n", "f_a has no native function to name"},
        {"global g_a 0x80010000 4 copy\nglobal g_b - 4 code\ncensus above copy=2\n", nullptr,
         "the census counts 1 copy, not 2, 1 code unlisted"},
        {"global g_a 0x80010000 4 copy\ncensus above copy=1\nglobal g_b - 4 copy defined=native header=x.h\n"
         "census above copy=1 bindings=1\n",
         nullptr, "the census counts 0 bindings, not 1"},
        {"census everything copy=1\n", nullptr, "census above|unit KIND=COUNT"},
        {"natives nobody\n", nullptr, "unknown provider 'nobody' for the native objects"},
        {"addresses t.addresses\nglobal g_a - 4 copy\n", "global g_none 0x80010000\n", "the unit has no global g_none"},
        {"addresses t.addresses\nglobal g_a 0x80010000 4 copy\n", "global g_a 0x80010004\n",
         "g_a is already placed at 0x80010000"},
        {"addresses t.addresses\nglobal g_a - 4 copy\n", "global g_a 0x80010000\nglobal g_a 0x80010004\n",
         "g_a is placed twice"},
        {"addresses t.addresses\nglobal g_a - 8 copy\n", "global g_a 0x8000FFFC\n", "g_a starts before the unit's image"},
        // Every row binds to a function the program links or is none: nothing waits for code.
        {"provider p pending\n", nullptr, "t.unit:4: provider p is pending; a provider is ready"},
        {"provider p ready library=no-name\n", nullptr, "library= names the library of the provider's functions"},
        // A table that accepts only one family of functions.
        {"global g_a 0x80010000 4 copy accepts=steps\n", nullptr, "accepts= is for rows that convert code addresses"},
        {"global g_p 0x80010000 4 pointer accepts=steps\n", nullptr, "accepts= is for rows that convert code addresses"},
        {"functions t.functions\nglobal g_c 0x80010000 8 code accepts=steps\n", "0x80010000 f_a none family=others\n",
         "g_c accepts the family 'steps', but no function of the unit belongs to it"},
        {"functions t.functions\n", "0x80010000 f_a none family=no-name\n", "'no-name' is not a family name"},
        {"record R console=4 native=8\n  codeornumber f n 0 limit=15 refused=16\nend\n", nullptr,
         "refused= must be a number up to limit="},
        {"record R console=4 native=8\n  pointer p 0 refused=1\nend\n", nullptr, "refused= is for codeornumber members"},
        {"provider p ready library=kesh_p p.h\nnatives p\nglobal g_n 0x80010000 4 copy defined=native\n", nullptr,
         "provider 'p' is bound apart (library=), so the bindings cannot fill the objects its code defines"},
        {"edition 2 0\nglobal g_a 0x80010000 4 copy\ncensus unit copy=1\n", nullptr,
         "the census counts 1 globals, but the edition has 2"},
        {"object g_o Holder\n", nullptr, "an object needs the unit's natives provider"},
        {"provider p ready\nnatives p\nglobal g_m 0x80010000 4 copy defined=native symbol=g_o.count\n", nullptr,
         "the unit has no object g_o"},
        {"provider p ready\nnatives p\nobject g_o Holder\nglobal g_m 0x80010000 4 copy symbol=g_o.count\n", nullptr,
         "a member symbol is OBJECT.member of an object native code defines"},
        {"global g_block 0x80010000 8 copy\nglobal g_part 0x80010004 8 copy inside=g_block\n", nullptr,
         "g_part does not lie inside g_block"},
        {"global g_block 0x80010000 8 pointers\nglobal g_part 0x80010004 4 copy inside=g_block\n", nullptr,
         "g_part can only lie inside a plain row of its unit"},
        {"global g_block 0x80010000 8 copy\nglobal g_part 0x80010004 4 copy inside=g_block type=int32_t\n", nullptr,
         "a row inside another is a plain copy without an object of its own"},
        {"global g_c 0x80010000 8 code limit=1\n", nullptr, "limit= is for tables of data pointers"},
    };
    for (const Case &c : cases) {
        // A new directory for each row, so that no map or output of an earlier case can affect
        // this one.
        TempDir dir;
        kesh::test::write_file(dir / "t.unit", std::string("unit t\nvram 0x80010000\nimage_size 0x100\n") + c.unit);
        if (c.functions != nullptr) {
            // The second file is the function map, or the address map for a unit that names one.
            const bool addresses = std::string(c.unit).rfind("addresses", 0) == 0;
            // The file name has to be the one the unit's directive gives. The choice looks only at
            // the start of the row's text, so a row that needs an address map must begin with its
            // addresses line.
            kesh::test::write_file(dir / (addresses ? "t.addresses" : "t.functions"), std::string(c.functions));
        }
        // The output goes to a subdirectory that does not exist yet; the inputs lie beside it, so
        // its absence afterwards shows that the script created nothing.
        const ProgramResult r = run_generator({"--out", (dir / "out").string(), (dir / "t.unit").string()});
        EXPECT_TRUE(r.exited && r.exit_status == 1) << c.message;
        // Python also ends with status 1 on an uncaught exception, so the message is what tells a
        // deliberate refusal from a crash.
        EXPECT_NE(std::string::npos, r.err.find(c.message)) << r.err;
        EXPECT_FALSE(fs::exists(dir / "out")) << "nothing is written: " << c.message;
    }
}

// A row without an address keeps its object but stays out of the tables until the address map places it;
// the writing run says how much of the edition's tables the description places.
TEST(UnitGenerator, RowsWithoutAddressesWaitForTheAddressMap) {
    // The edition counts 3 globals and 3 functions, while the unit lists 3 globals and its map
    // only 2 functions. That is why even the full address map reaches just 2 of 3 functions.
    // g_late stands between g_a and g_b here, so its place in the generated table shows whether
    // rows are ordered by address.
    const std::string unit = "unit t\nvram 0x80010000\nimage_size 0x100\nedition 3 3\nfunctions t.functions\n"
                             "global g_a 0x80010008 4 copy\nglobal g_late - 4 copy\nglobal g_b 0x80010010 4 copy\n";
    struct Case {
        const char *addresses;  // the address map, or null
        // Searched for in the standard output after "unitgen: ". The second report ends in a
        // newline, which proves that no clause about waiting rows follows once all listed rows are
        // placed.
        const char *report;
        std::vector<std::string> globals;    // the rows of the generated globals table, in order
        std::vector<std::string> functions;
    };
    // Without the map, g_late and f_late are missing from the tables. With it, g_late at
    // 0x80010000 comes before g_a at 0x80010008, and f_late at 0x80010080 before f_a at
    // 0x80010100, so both move to the front.
    const Case cases[] = {
        {nullptr, "t: 2 of the edition's 3 globals and 1 of its 3 functions are placed; 1 globals and 1 functions wait",
         {"g_a", "g_b"}, {"f_a"}},
        {"global g_late 0x80010000\nfunction f_late 0x80010080\n",
         "t: 3 of the edition's 3 globals and 2 of its 3 functions are placed\n", {"g_late", "g_a", "g_b"},
         {"f_late", "f_a"}},
    };
    for (const Case &c : cases) {
        TempDir dir;
        kesh::test::write_file(dir / "t.unit", unit + (c.addresses ? "addresses t.addresses\n" : ""));
        // A dash in place of the address marks f_late as waiting. Both functions have the provider
        // none, so their rows carry a null code pointer, which the search for function names below
        // relies on.
        kesh::test::write_file(dir / "t.functions", std::string("-  f_late  none\n0x80010100  f_a  none\n"));
        if (c.addresses != nullptr) {
            kesh::test::write_file(dir / "t.addresses", std::string(c.addresses));
        }
        const ProgramResult r = run_generator({"--out", dir.str(), (dir / "t.unit").string()});
        ASSERT_TRUE(r.exited && r.exit_status == 0) << r.err;
        EXPECT_NE(std::string::npos, r.out.find("unitgen: " + std::string(c.report))) << r.out;
        const std::string source = kesh::test::read_text(dir / "t_globals.cpp");
        // The object of a row still waiting is defined all the same: native code refers to it by name.
        EXPECT_NE(std::string::npos, source.find("kesh_unit_storage_g_late[4]"));
        std::vector<std::string> globals, functions;
        // Each match is the opening of a globals row. Skipping the brace and the quote, 2
        // characters, leads to the name, which runs to the next quote: in {"g_a" that is 5 - 0 - 2
        // = 3 characters. Searching on from at + 1 keeps the loop from finding the same row again.
        for (size_t at = source.find("{\"g_"); at != std::string::npos; at = source.find("{\"g_", at + 1)) {
            globals.push_back(source.substr(at + 2, source.find('"', at + 2) - at - 2));
        }
        // The pattern takes in the null code pointer before the name, so only rows without native
        // code are found. The text up to and including the quote is 12 characters, hence the
        // offset to the name.
        for (size_t at = source.find(", nullptr, \"f_"); at != std::string::npos; at = source.find(", nullptr, \"f_", at + 1)) {
            functions.push_back(source.substr(at + 12, source.find('"', at + 12) - at - 12));
        }
        // Comparing whole vectors checks the order as well as the names, and fails on a missing,
        // extra or repeated row.
        EXPECT_EQ(c.globals, globals);
        EXPECT_EQ(c.functions, functions);
    }
}

// Objects that a provider's code defines: its headers declare them, and the bindings only fill them.
TEST(UnitGenerator, NativeObjectsAreTheirProvidersCode) {
    TempDir dir;
    // The provider is declared in a file of its own, which the unit takes in with "use p". It is
    // ready and has no library= option, so the unit's own bindings may fill its objects.
    kesh::test::write_file(dir / "p", std::string("provider owner ready owner/natives.h\n"));
    kesh::test::write_file(dir / "t.unit", std::string("unit t\nvram 0x80010000\nimage_size 0x100\nuse p\n"
                                                       "natives owner\nobject g_holder Holder\n"
                                                       "global g_n 0x80010000 4 copy defined=native\n"
                                                       "global g_m 0x80010004 4 copy defined=native symbol=g_holder.count\n"));
    const ProgramResult r = run_generator({"--out", dir.str(), (dir / "t.unit").string()});
    ASSERT_TRUE(r.exited && r.exit_status == 0) << r.err;
    const std::string source = kesh::test::read_text(dir / "t_globals.cpp");
    // Neither the plain global nor the holder object may be defined by the generated source, as a
    // second definition would clash with the provider's.
    EXPECT_EQ(std::string::npos, source.find("kesh_unit_storage_g_n"));
    EXPECT_EQ(std::string::npos, source.find("Holder g_holder;"));
    EXPECT_NE(std::string::npos, source.find("#include \"owner/natives.h\""));
    // The row's 4 console bytes turn up as a size comparison on the provider's own object, so the
    // generated text ties the description to the real type.
    EXPECT_NE(std::string::npos, source.find("sizeof(g_n) == 4"));
    // A member of the object is filled in place.
    EXPECT_NE(std::string::npos, source.find("sizeof(g_holder.count) == 4"));
    EXPECT_NE(std::string::npos, source.find("static_cast<void *>(&g_holder.count), 4, 1"));
}

// A provider that not every program links: the unit's table holds no function for its rows, and the
// provider's own bindings put each of its functions into the row of the table that names it.
TEST(UnitGenerator, AProviderBoundApartBindsItsOwnRowsOfTheTable) {
    TempDir dir;
    // The library= option is what sets this provider apart; the rest of the test follows from it.
    kesh::test::write_file(dir / "p", std::string("provider apart ready library=kesh_apart apart/apart.h\n"));
    kesh::test::write_file(dir / "t.unit", std::string("unit t\nvram 0x80010000\nimage_size 0x100\nuse p\n"
                                                       "functions t.functions\n"));
    // The three rows cover the cases: f_first is bound under its own name, f_none has no native
    // code, and f_row is bound to a function with another name.
    kesh::test::write_file(dir / "t.functions", std::string("0x80010000 f_first apart\n0x80010020 f_none none\n"
                                                            "0x80010030 f_row apart f_native\n"));
    const ProgramResult r = run_generator({"--out", dir.str(), (dir / "t.unit").string()});
    ASSERT_TRUE(r.exited && r.exit_status == 0) << r.err;
    const std::string source = kesh::test::read_text(dir / "t_globals.cpp");
    // The unit's source must not need the provider's header, so that a program without that
    // library can still build and link it.
    EXPECT_EQ(std::string::npos, source.find("apart/apart.h"));
    EXPECT_NE(std::string::npos, source.find("KeshUnitFunction kesh_unit_t_functions[3] = {"));
    for (const char *row : {"{0x80010000, nullptr, \"f_first\"}", "{0x80010020, nullptr, \"f_none\"}",
                            "{0x80010030, nullptr, \"f_row\"}"}) {
        EXPECT_NE(std::string::npos, source.find(row)) << row;
    }
    EXPECT_EQ(std::string::npos, source.find("f_native")) << "nothing of the provider's own in the table";
    // The table is declared without const, because the provider's bindings assign to its code
    // fields.
    EXPECT_NE(std::string::npos, kesh::test::read_text(dir / "t_globals.h")
                                     .find("extern KeshUnitFunction kesh_unit_t_functions[3];"));
    const std::string bindings = kesh::test::read_text(dir / "apart_provider.cpp");
    EXPECT_NE(std::string::npos, bindings.find("#include \"apart/apart.h\""));
    // The index is the row's position in the whole table, not among the provider's rows: f_none
    // takes index 1, so f_row is number 2 although it is the provider's second function.
    EXPECT_NE(std::string::npos, bindings.find("kesh_unit_t_functions[0].code = reinterpret_cast<KeshUnitCode>(&f_first);"));
    EXPECT_NE(std::string::npos, bindings.find("kesh_unit_t_functions[2].code = reinterpret_cast<KeshUnitCode>(&f_native);"));
    EXPECT_EQ(std::string::npos, bindings.find("f_none"));
}

// The name inside the file is t but the file is other.unit, and the script must refuse the
// mismatch, telling the user which file name it expects.
TEST(UnitGenerator, AUnitFileIsNamedAfterItsUnit) {
    TempDir dir;
    kesh::test::write_file(dir / "other.unit", std::string("unit t\nvram 0x80010000\nimage_size 0x100\n"));
    const ProgramResult r = run_generator({"--out", (dir / "out").string(), (dir / "other.unit").string()});
    EXPECT_EQ(1, r.exit_status);
    EXPECT_NE(std::string::npos, r.err.find("the file must be named t.unit")) << r.err;
}

}  // namespace
