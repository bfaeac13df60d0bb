// The game program's units as the program links them: every row of every unit's function table holds a
// native function or is a row the function map gives no native code, and for each provider one unit, loaded,
// translates every one of its rows' code addresses to the provider's function. The program is built twice:
// once with the shipped bindings, once with the bindings whose test-only address map places every row of the
// maps (KESH_UNIT_DESCRIPTIONS names the descriptions each is made from).
#include "game/src/main/audio/tesk_handlers.h"
#include "game/src/main/audio/tesk_opcodes.h"
#include "game/src/main/main_game.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/ui/text_windows.h"
#include "game/src/overlays/gosub/gosub.h"
#include "game/src/overlays/gover/gover.h"
#include "generated/units/addhero_globals.h"
#include "generated/units/carda_globals.h"
#include "generated/units/cload_globals.h"
#include "generated/units/field_globals.h"
#include "generated/units/gname_globals.h"
#include "generated/units/golem_globals.h"
#include "generated/units/gosub_globals.h"
#include "generated/units/gover_globals.h"
#include "generated/units/menu_globals.h"
#include "generated/units/niki_globals.h"
#include "generated/units/shop_globals.h"
#include "generated/units/slus_globals.h"
#include "generated/units/title_globals.h"
#include "generated/units/wmap_globals.h"
#include "generated/units/wsel_globals.h"
#include "generated/units/zukan_globals.h"
#include "psrt/gpu.h"
#include "src/cd/cdrom.h"
#include "src/core/unit.h"
#include "tests/units/unit_fixtures.h"

#include <cxxabi.h>
#include <elf.h>
#include <gtest/gtest.h>
#include <link.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const KeshUnit *const kUnits[] = {&kesh_unit_slus,  &kesh_unit_title, &kesh_unit_gname,   &kesh_unit_wsel,
                                  &kesh_unit_field, &kesh_unit_wmap,  &kesh_unit_addhero, &kesh_unit_carda,
                                  &kesh_unit_cload, &kesh_unit_niki,  &kesh_unit_menu,    &kesh_unit_shop,
                                  &kesh_unit_zukan, &kesh_unit_golem, &kesh_unit_gosub,   &kesh_unit_gover};

fs::path descriptions() { return KESH_UNIT_DESCRIPTIONS; }

// The suite is named after the program (KESH_LINK_SET), so that the two programs' tests keep names apart.
#define LINK_SET_TEST_(suite, name) TEST(suite, name)
#define LINK_SET_TEST(name) LINK_SET_TEST_(KESH_LINK_SET, name)

// The words of each line of a description file, comments left out.
std::vector<std::vector<std::string>> lines_of(const fs::path &path) {
    std::ifstream in(path);
    EXPECT_TRUE(in.good()) << path;
    std::vector<std::vector<std::string>> lines;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line.substr(0, line.find('#')));
        std::vector<std::string> row;
        for (std::string word; words >> word;) {
            row.push_back(word);
        }
        if (!row.empty()) {
            lines.push_back(row);
        }
    }
    return lines;
}

// Each row of the unit's function map by name: its provider, or "none".
std::map<std::string, std::string> providers_of_rows(const KeshUnit &unit) {
    std::map<std::string, std::string> rows;
    for (const auto &row : lines_of(descriptions() / (std::string(unit.name) + ".functions"))) {
        if (row.size() >= 3) {
            rows.emplace(row[1], row[2]);
        }
    }
    return rows;
}

// Each row of the unit's function map by name: the native function's name, the fourth word where the map
// gives one.
std::map<std::string, std::string> native_names_of_rows(const KeshUnit &unit) {
    std::map<std::string, std::string> rows;
    for (const auto &row : lines_of(descriptions() / (std::string(unit.name) + ".functions"))) {
        if (row.size() >= 3) {
            rows.emplace(row[1], row.size() >= 4 && row[3].find('=') == std::string::npos ? row[3] : row[1]);
        }
    }
    return rows;
}

// A symbol's bare name: demangled, without its namespaces and parameters.
std::string bare_name(const char *symbol) {
    int status = 0;
    char *demangled = abi::__cxa_demangle(symbol, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled != nullptr ? demangled : symbol;
    std::free(demangled);
    name = name.substr(0, name.find('('));
    const size_t scope = name.rfind("::");
    return scope == std::string::npos ? name : name.substr(scope + 2);
}

// The names of the program's own functions at each address they run at, from its ELF symbol table.
std::map<uintptr_t, std::set<std::string>> function_names() {
    std::ifstream in("/proc/self/exe", std::ios::binary);
    const std::string elf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::map<uintptr_t, std::set<std::string>> names;
    Elf64_Ehdr header;
    if (elf.size() < sizeof header) {
        ADD_FAILURE() << "the program is no ELF file";
        return names;
    }
    std::memcpy(&header, elf.data(), sizeof header);
    const auto section = [&](size_t i) {
        Elf64_Shdr s{};
        const size_t at = header.e_shoff + i * sizeof s;
        if (i < header.e_shnum && at + sizeof s <= elf.size()) {
            std::memcpy(&s, elf.data() + at, sizeof s);
        }
        return s;
    };
    uintptr_t bias = 0;
    dl_iterate_phdr([](dl_phdr_info *info, size_t, void *data) {
        *static_cast<uintptr_t *>(data) = info->dlpi_addr;  // the program itself comes first
        return 1;
    }, &bias);
    for (size_t i = 0; i < header.e_shnum; ++i) {
        const Elf64_Shdr symbols = section(i);
        if (symbols.sh_type != SHT_SYMTAB || symbols.sh_offset + symbols.sh_size > elf.size()) {
            continue;
        }
        const Elf64_Shdr strings = section(symbols.sh_link);
        for (size_t at = symbols.sh_offset; at + sizeof(Elf64_Sym) <= symbols.sh_offset + symbols.sh_size;
             at += sizeof(Elf64_Sym)) {
            Elf64_Sym symbol;
            std::memcpy(&symbol, elf.data() + at, sizeof symbol);
            if (ELF64_ST_TYPE(symbol.st_info) == STT_FUNC && symbol.st_value != 0 && symbol.st_name < strings.sh_size &&
                strings.sh_offset + strings.sh_size <= elf.size()) {
                names[bias + symbol.st_value].insert(bare_name(elf.data() + strings.sh_offset + symbol.st_name));
            }
        }
    }
    EXPECT_FALSE(names.empty()) << "the program has no symbol table";
    return names;
}

// Whether the row is the first of the table at its address, the one a code address finds.
bool first_at_its_address(const KeshUnit &unit, size_t i) {
    return i == 0 || unit.functions[i - 1].address != unit.functions[i].address;
}

LINK_SET_TEST(EveryDescribedUnitIsLinked) {
    std::set<std::string> linked;
    for (const KeshUnit *unit : kUnits) {
        linked.insert(unit->name);
    }
    std::set<std::string> described;
    for (const auto &entry : fs::directory_iterator(descriptions())) {
        if (entry.path().extension() == ".unit") {
            described.insert(entry.path().stem().string());
        }
    }
    EXPECT_EQ(described, linked);
}

// A row with native code holds the very function of its native name, as the program's symbol table names
// the code there; a row without holds none.
LINK_SET_TEST(EveryRowBindsAFunctionTheProgramLinksOrHasNoNativeCode) {
    const auto functions = function_names();
    for (const KeshUnit *unit : kUnits) {
        const auto providers = providers_of_rows(*unit);
        const auto natives = native_names_of_rows(*unit);
        for (size_t i = 0; i < unit->function_count; ++i) {
            const KeshUnitFunction &f = unit->functions[i];
            const auto row = providers.find(f.name);
            ASSERT_NE(providers.end(), row) << unit->name << ": " << f.name << " is no row of its map";
            if (row->second == "none") {
                EXPECT_EQ(nullptr, f.code) << unit->name << ": " << f.name;
                continue;
            }
            ASSERT_NE(nullptr, f.code) << unit->name << ": " << f.name << " of " << row->second;
            const auto named = functions.find(reinterpret_cast<uintptr_t>(f.code));
            ASSERT_NE(functions.end(), named) << unit->name << ": " << f.name << " holds no function of the program";
            EXPECT_EQ(1u, named->second.count(natives.at(f.name)))
                << unit->name << ": " << f.name << " holds " << *named->second.begin();
        }
    }
}

// For each provider that rows name, the first unit whose table has rows of it is loaded from an image of zeros,
// and every code address of those rows translates to the row's function; the telling rows are the very
// functions the program links under their names.
LINK_SET_TEST(AUnitOfEachProviderTranslatesItsRowsToTheProvidersFunctions) {
    // The providers that some row of a map names (a provider may serve only the edition's later rows).
    std::set<std::string> named;
    for (const KeshUnit *unit : kUnits) {
        for (const auto &[name, provider] : providers_of_rows(*unit)) {
            named.insert(provider);
        }
    }
    std::vector<std::string> providers;
    for (const auto &row : lines_of(descriptions() / "providers")) {
        if (row.size() >= 2 && row[0] == "provider" && named.count(row[1]) != 0) {
            providers.push_back(row[1]);
        }
    }
    ASSERT_FALSE(providers.empty());
    size_t translated = 0;
    for (const std::string &provider : providers) {
        const KeshUnit *unit = nullptr;
        std::map<std::string, std::string> rows;
        for (const KeshUnit *candidate : kUnits) {
            rows = providers_of_rows(*candidate);
            for (size_t i = 0; i < candidate->function_count && unit == nullptr; ++i) {
                if (rows[candidate->functions[i].name] == provider) {
                    unit = candidate;
                }
            }
            if (unit != nullptr) {
                break;
            }
        }
#ifdef KESH_EVERY_ROW_PLACED
        ASSERT_NE(nullptr, unit) << "no unit has a row of " << provider;
#else
        if (unit == nullptr) {
            continue;  // its rows wait for the edition's addresses
        }
#endif
        kesh::test::empty_unit_slots();
        kesh::test::UnitImage image(unit->vram, unit->image_size);
        kesh::test::load_unit(*unit, image);
        for (size_t i = 0; i < unit->function_count; ++i) {
            const KeshUnitFunction &f = unit->functions[i];
            if (rows[f.name] != provider || !first_at_its_address(*unit, i)) {
                continue;
            }
            EXPECT_NE(nullptr, f.code) << unit->name << ": " << f.name;
            EXPECT_EQ(f.code, kesh_unit_host_code(f.address, f.name)) << unit->name << ": " << f.name;
            ++translated;
        }
    }
    EXPECT_GT(translated, providers.size());

    struct Telling {
        const KeshUnit &unit;
        const char *row;
        KeshUnitCode function;
    };
    const Telling telling[] = {
        {kesh_unit_slus, "main_game_loop", reinterpret_cast<KeshUnitCode>(&main_game_loop)},
        {kesh_unit_slus, "cdrom_init", reinterpret_cast<KeshUnitCode>(&cdrom_init)},
        {kesh_unit_slus, "DrawOTag", reinterpret_cast<KeshUnitCode>(&DrawOTag)},
        {kesh_unit_slus, "tesk_ignore_command", reinterpret_cast<KeshUnitCode>(&tesk_ignore_command)},
        {kesh_unit_slus, "tesk_seq_op_set_tempo", reinterpret_cast<KeshUnitCode>(&tesk_seq_op_set_tempo)},
        {kesh_unit_field, "field_text_init", reinterpret_cast<KeshUnitCode>(&field_text_init)},
        {kesh_unit_field, "field_init_script_variables", reinterpret_cast<KeshUnitCode>(&field_init_script_variables)},
        {kesh_unit_title, "field_text_init", reinterpret_cast<KeshUnitCode>(&field_text_init)},
        {kesh_unit_gosub, "gosub_open_screen_sequence", reinterpret_cast<KeshUnitCode>(&gosub_open_screen_sequence)},
        {kesh_unit_gover, "gover_show_screen", reinterpret_cast<KeshUnitCode>(&gover_show_screen)},
    };
    for (const Telling &t : telling) {
        bool found = false;
        for (size_t i = 0; i < t.unit.function_count; ++i) {
            if (std::string(t.unit.functions[i].name) == t.row) {
                found = true;
                EXPECT_EQ(t.function, t.unit.functions[i].code) << t.unit.name << ": " << t.row;
            }
        }
        EXPECT_TRUE(found) << t.unit.name << ": " << t.row;
    }
    kesh::test::empty_unit_slots();
}

}  // namespace
