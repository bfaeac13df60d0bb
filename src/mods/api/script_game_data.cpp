// `kesh.overlay`, `kesh.items`, `kesh.lands` and `kesh.text`: tables and texts inside the program overlays,
// read whole from the disc and unpacked, at the places of the edition the mods were started for; and the
// registration of all five members of the game data.
#include "src/mods/api/game_data.h"

#include <lua.hpp>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "src/cd/mod_disc.h"
#include "src/data/overlay_tables.h"
#include "src/data/scene_file.h"
#include "src/data/scene_resources.h"
#include "src/mods/api/script_functions.h"
#include "src/mods/mod_scripts.h"
#include "src/mods/script_api.h"

namespace kesh::mods {

namespace {

// Error texts are written into arrays of this size on the caller's stack; snprintf cuts a longer
// one. Plain arrays need no destructor, so raising past them is fine.
constexpr size_t kErrorSize = 160;
// The length of the span array items_list keeps on the stack. A table with more entries is refused
// before any span is written.
constexpr uint32_t most_items = 256;
// The same bound for the two span arrays of lands_list.
constexpr uint32_t most_lands = 64;
// The registry's key of the card-load overlay's image, once loaded.
const char chart_key = 0;

// Run by push_overlay under lua_pcall, since making the string can run out of memory while the
// unpacked bytes are still the host's to free.
int push_string_step(lua_State *state) {
    const auto *bytes = static_cast<const char *>(lua_touserdata(state, 1));
    lua_pushlstring(state, bytes, static_cast<size_t>(lua_tointeger(state, 2)));
    return 1;
}

// Works on the table on top of the stack: the pushed value puts that table at -2, and lua_setfield
// pops the value again.
void set_integer(lua_State *state, const char *key, lua_Integer value) {
    lua_pushinteger(state, value);
    lua_setfield(state, -2, key);
}

// Builds a small table of offset and size and stores it in the table that was on top, which is on
// top again afterwards.
void set_place(lua_State *state, const char *key, uint64_t offset, uint64_t size) {
    lua_createtable(state, 0, 2);
    set_integer(state, "offset", static_cast<lua_Integer>(offset));
    set_integer(state, "size", static_cast<lua_Integer>(size));
    lua_setfield(state, -2, key);
}

// Returns the result count, so a caller can return it directly. lua_pushstring copies the text, so
// a local buffer may be passed. Values lower on the stack, such as an image, are dropped when the
// function returns.
int failure(lua_State *state, const char *error) {
    lua_pushnil(state);
    lua_pushstring(state, error);
    return 2;
}

// The image of the overlay pushed last, as bytes.
const uint8_t *image_at(lua_State *state, int index, size_t *size) {
    // The pointer goes into the Lua string itself. It holds as long as the string stays reachable,
    // so the readers leave the image on the stack while they use it.
    return reinterpret_cast<const uint8_t *>(lua_tolstring(state, index, size));
}

// --- kesh.overlay

int overlay_table(lua_State *state) {
    const int game = game_upvalue(state);
    const char *name = luaL_checkstring(state, 1);
    const KeshOverlayTable *table = kesh_overlay_table_find(name);
    if (table == nullptr) {
        lua_pushnil(state);
        lua_pushfstring(state, "there's no overlay table called %s", name);
        return 2;
    }
    char error[kErrorSize];
    if (!push_overlay(state, table->path, error, sizeof error)) return failure(state, error);
    size_t size = 0;
    const uint8_t *image = image_at(state, -1, &size);
    const uint64_t o = table->offset[game];
    // Widened before multiplying so the product can't wrap in 32 bits. Ten entries of 12 bytes at
    // offset 256 take 120 bytes, so the image must have at least 376.
    const uint64_t bytes = uint64_t{table->entry_size} * table->count;
    if (o + bytes > size) {
        lua_pushnil(state);
        lua_pushfstring(state, "%s is too small for %s", table->path, table->name);
        return 2;
    }
    // Charged by the table's size in bytes, before the Lua tables are built.
    ScriptApi::charge(state, bytes);
    lua_createtable(state, 0, 8);
    lua_pushstring(state, table->name);
    lua_setfield(state, -2, "name");
    lua_pushstring(state, table->path);
    lua_setfield(state, -2, "path");
    set_integer(state, "offset", static_cast<lua_Integer>(o));
    set_integer(state, "size", static_cast<lua_Integer>(bytes));
    set_integer(state, "count", table->count);
    set_integer(state, "entry_size", table->entry_size);
    lua_createtable(state, 0, static_cast<int>(table->field_count));
    for (uint32_t f = 0; f < table->field_count; ++f) {
        const KeshOverlayField &field = table->fields[f];
        lua_createtable(state, 0, 3);
        // This offset counts from the start of an entry; the offsets of the table and of its
        // entries count from the start of the unpacked image.
        set_integer(state, "offset", field.offset);
        set_integer(state, "size", kesh_overlay_field_size(field.type));
        set_integer(state, "count", field.count);
        lua_setfield(state, -2, field.name);
    }
    lua_setfield(state, -2, "fields");
    lua_createtable(state, static_cast<int>(table->count), 0);
    for (uint32_t i = 0; i < table->count; ++i) {
        // With the table at 256 and entries of 12 bytes, entry 3 starts at 292.
        const uint64_t entry = o + uint64_t{i} * table->entry_size;
        lua_createtable(state, 0, 2 + static_cast<int>(table->field_count));
        // The index counts from 0 as in the game's data, while the entry's position in the Lua
        // list is one higher.
        set_integer(state, "index", i);
        set_integer(state, "offset", static_cast<lua_Integer>(entry));
        for (uint32_t f = 0; f < table->field_count; ++f) {
            const KeshOverlayField &field = table->fields[f];
            const uint32_t width = kesh_overlay_field_size(field.type);
            // The size check above covers whole entries, so this read stays inside the image as
            // long as a field's description ends within entry_size.
            const uint8_t *at = image + entry + field.offset;
            // A field with a count of 1 is a plain number; any other count gives a list. In a list
            // of 2-byte values the third one, k = 2, is read 4 bytes after the field's start.
            if (field.count == 1) {
                lua_pushinteger(state, kesh_overlay_value(at, field.type));
            } else {
                lua_createtable(state, static_cast<int>(field.count), 0);
                for (uint32_t k = 0; k < field.count; ++k) {
                    lua_pushinteger(state, kesh_overlay_value(at + k * width, field.type));
                    lua_rawseti(state, -2, k + 1);
                }
            }
            lua_setfield(state, -2, field.name);
        }
        lua_rawseti(state, -2, i + 1);
    }
    lua_setfield(state, -2, "entries");
    return 1;
}

// --- kesh.items

// The chart for the JP edition (null for the US one); false with the text pushed as nil and it.
bool chart_for(lua_State *state, int game, KeshTextChart *chart, const KeshTextChart **used) {
    *used = nullptr;
    // The US edition decodes without a chart, so success leaves *used null and the card-load
    // overlay isn't touched.
    if (game != KESH_GAME_JP) return true;
    char error[kErrorSize];
    if (!text_chart(state, game, chart, error, sizeof error)) {
        // The nil and the text stay on the stack and the count is ignored here, which is why
        // callers answer a false with return 2.
        failure(state, error);
        return false;
    }
    *used = chart;
    return true;
}

// Loads the chart if the edition needs one, pushes the overlay, finds where the names lie, then
// decodes them one by one. The limit is checked first because the spans go into a fixed array.
int items_list(lua_State *state) {
    const int game = game_upvalue(state);
    const KeshItemNamesPlace *place = kesh_item_names_place();
    if (place->count > most_items) return failure(state, "there are more items than kesh.items can read");
    KeshTextChart chart{};
    const KeshTextChart *used = nullptr;
    if (!chart_for(state, game, &chart, &used)) return 2;
    char error[kErrorSize];
    if (!push_overlay(state, place->path, error, sizeof error)) return failure(state, error);
    size_t size = 0;
    // The image must stay on the stack until the loop ends, because the names are decoded straight
    // out of it.
    const uint8_t *image = image_at(state, -1, &size);
    KeshTextSpan spans[most_items];
    // Fills a span per item and returns null, or returns a text that goes to the script as the
    // reason.
    if (const char *e = kesh_text_table_read(image, size, place->offset[game], game, place->count, spans)) {
        return failure(state, e);
    }
    lua_createtable(state, static_cast<int>(place->count), 0);
    for (uint32_t id = 0; id < place->count; ++id) {
        lua_createtable(state, 0, 5);
        set_integer(state, "id", id);
        lua_pushboolean(state, kesh_item_spare(id));
        lua_setfield(state, -2, "spare");
        push_text(state, image + spans[id].offset, spans[id].size, game, used);
        lua_setfield(state, -2, "name");
        lua_pushstring(state, kesh_item_kind(id));
        lua_setfield(state, -2, "kind");
        // The place counts from the start of the unpacked image, not of the compressed file on the
        // disc.
        set_place(state, "name_at", spans[id].offset, spans[id].size);
        // Item 0 lands at list position 1, so scripts should go by the id field.
        lua_rawseti(state, -2, id + 1);
    }
    return 1;
}

// Indexed by a two-bit number, so it needs exactly four entries.
constexpr const char *kCategories[] = {"weapon", "armor", "instrument", "other"};

void set_bytes(lua_State *state, const char *key, const uint8_t *bytes, uint32_t count) {
    lua_createtable(state, static_cast<int>(count), 0);
    for (uint32_t i = 0; i < count; ++i) {
        lua_pushinteger(state, bytes[i]);
        lua_rawseti(state, -2, i + 1);
    }
    lua_setfield(state, -2, key);
}

// Splits a word into eight 4-bit numbers, lowest first: 0x87654321 becomes 1, 2, 3, 4, 5, 6, 7, 8.
void set_nibbles(lua_State *state, const char *key, uint32_t word) {
    lua_createtable(state, 8, 0);
    for (int i = 0; i < 8; ++i) {
        lua_pushinteger(state, (word >> (4 * i)) & 15);
        lua_rawseti(state, -2, i + 1);
    }
    lua_setfield(state, -2, key);
}

// Decodes one record from any string a script gives, at an offset that defaults to 0. The layout
// read here is the one kRecordFields publishes, so the two have to change together.
int items_record(lua_State *state) {
    const int game = game_upvalue(state);
    size_t size = 0;
    const auto *bytes = reinterpret_cast<const uint8_t *>(luaL_checklstring(state, 1, &size));
    const lua_Integer offset = luaL_optinteger(state, 2, 0);
    // The offset is compared with the size before the subtraction, which could otherwise wrap.
    // Reads below go up to byte 63, the last of the key.
    if (offset < 0 || static_cast<uint64_t>(offset) > size || size - static_cast<size_t>(offset) < KESH_ITEM_RECORD_SIZE) {
        return failure(state, "there's no whole item record there");
    }
    const uint8_t *r = bytes + offset;
    KeshTextChart chart{};
    const KeshTextChart *used = nullptr;
    // A first byte of 0 means the record has no name of its own. The chart isn't loaded then, and
    // the result has no name field.
    if (r[0] != 0 && !chart_for(state, game, &chart, &used)) return 2;
    // The chart (a registry string) may have moved nothing; the record's bytes are the argument's.
    lua_createtable(state, 0, 20);
    set_integer(state, "offset", offset);
    if (r[0] != 0) {
        push_text(state, r, KESH_ITEM_NAME_SIZE, game, used);
        lua_setfield(state, -2, "name");
    }
    // The whole word is given raw, and its bytes 21 and 22 are also taken apart below.
    set_integer(state, "info", kesh_data_u32(r + 20));
    // The low two bits of byte 21 are the category and the upper six the type. 0x16 gives category
    // 2, an instrument, and type 5.
    const uint32_t category = r[21] & 3;
    lua_pushstring(state, kCategories[category]);
    lua_setfield(state, -2, "category");
    set_integer(state, "type", r[21] >> 2);
    set_integer(state, "material", r[22] & 0x3F);
    set_nibbles(state, "levels", kesh_data_u32(r + 24));
    set_nibbles(state, "modifiers", kesh_data_u32(r + 28));
    set_bytes(state, "specials", r + 32, 4);
    // Bytes 36 to 43 are read by category: a weapon has a 16-bit number and six bytes, armor four
    // 16-bit numbers, an instrument three single bytes. The last category gets no fields of its
    // own.
    switch (category) {
    case 0:
        set_integer(state, "power", kesh_data_u16(r + 36));
        set_bytes(state, "stats", r + 38, 6);
        break;
    case 1:
        lua_createtable(state, 4, 0);
        for (int i = 0; i < 4; ++i) {
            lua_pushinteger(state, kesh_data_u16(r + 36 + 2 * i));
            lua_rawseti(state, -2, i + 1);
        }
        lua_setfield(state, -2, "defense");
        break;
    case 2:
        set_integer(state, "spirit", r[36]);
        set_integer(state, "spell", r[37]);
        set_integer(state, "power", r[38]);
        break;
    default:
        break;
    }
    // The same eight bytes unread, whatever the category, so a script can reach those the switch
    // leaves out.
    set_bytes(state, "derived", r + 36, 8);
    set_integer(state, "status_flags", r[44]);
    set_integer(state, "element_flags", r[45]);
    set_integer(state, "effect", kesh_data_u16(r + 46));
    set_bytes(state, "attributes", r + 48, 4);
    set_integer(state, "value", kesh_data_u32(r + 52));
    // The 8-byte key is given as two 32-bit numbers, the one at byte 56 first.
    lua_createtable(state, 2, 0);
    lua_pushinteger(state, kesh_data_u32(r + 56));
    lua_rawseti(state, -2, 1);
    lua_pushinteger(state, kesh_data_u32(r + 60));
    lua_rawseti(state, -2, 2);
    lua_setfield(state, -2, "key");
    return 1;
}

struct RecordField {
    const char *name;
    uint32_t offset, size;
};
// The fields lie back to back, from 0 to 64 in all, and push_items_api hands them to scripts as
// offsets and sizes within a record.
constexpr RecordField kRecordFields[] = {
    {"name", 0, 20},         {"info", 20, 4},         {"levels", 24, 4},       {"modifiers", 28, 4},
    {"specials", 32, 4},     {"derived", 36, 8},      {"status_flags", 44, 1}, {"element_flags", 45, 1},
    {"effect", 46, 2},       {"attributes", 48, 4},   {"value", 52, 4},        {"key", 56, 8},
};

// --- kesh.lands

int lands_list(lua_State *state) {
    const int game = game_upvalue(state);
    const KeshLandsPlace *place = kesh_lands_place();
    if (place->count > most_lands) return failure(state, "there are more lands than kesh.lands can read");
    KeshTextChart chart{};
    const KeshTextChart *used = nullptr;
    if (!chart_for(state, game, &chart, &used)) return 2;
    char error[kErrorSize];
    if (!push_overlay(state, place->path, error, sizeof error)) return failure(state, error);
    size_t size = 0;
    const uint8_t *image = image_at(state, -1, &size);
    KeshTextSpan names[most_lands];
    KeshTextSpan help[most_lands];
    uint32_t names_at = 0;
    uint32_t help_at = 0;
    const uint32_t resource = place->offset[game];
    // The steps form a chain: one runs only while e is null, so the first error is the one
    // reported. Each text table must first be located through the resource, because names_at and
    // help_at are input to the reads that follow.
    const char *e = kesh_text_resource_table(image, size, resource, place->table_count, place->artifact_names, &names_at);
    if (e == nullptr) e = kesh_text_table_read(image, size, names_at, game, place->count, names);
    if (e == nullptr) e = kesh_text_resource_table(image, size, resource, place->table_count, place->artifact_help, &help_at);
    if (e == nullptr) e = kesh_text_table_read(image, size, help_at, game, place->count, help);
    if (e != nullptr) return failure(state, e);
    lua_createtable(state, static_cast<int>(place->count), 0);
    for (uint32_t land = 0; land < place->count; ++land) {
        lua_createtable(state, 0, 6);
        set_integer(state, "land", land);
        lua_pushboolean(state, kesh_land_spare(land));
        lua_setfield(state, -2, "spare");
        push_text(state, image + names[land].offset, names[land].size, game, used);
        lua_setfield(state, -2, "artifact");
        // Both places count from the start of the unpacked image, like name_at in kesh.items.
        set_place(state, "artifact_at", names[land].offset, names[land].size);
        push_text(state, image + help[land].offset, help[land].size, game, used);
        lua_setfield(state, -2, "help");
        set_place(state, "help_at", help[land].offset, help[land].size);
        lua_rawseti(state, -2, land + 1);
    }
    return 1;
}

// --- kesh.text

int text(lua_State *state) {
    const int game = game_upvalue(state);
    size_t size = 0;
    const auto *bytes = reinterpret_cast<const uint8_t *>(luaL_checklstring(state, 1, &size));
    const lua_Integer offset = luaL_optinteger(state, 2, 0);
    const bool inside = offset >= 0 && static_cast<uint64_t>(offset) <= size;
    // The default length runs to the end of the bytes. For an offset outside them it is 0, which
    // avoids a meaningless subtraction; the check below raises in that case anyway.
    const lua_Integer length = luaL_optinteger(state, 3, inside ? static_cast<lua_Integer>(size - offset) : 0);
    // The inside test comes first so that size - offset can't wrap. Of 10 bytes from offset 4, a
    // length of 6 passes and 7 raises.
    if (!inside || length < 0 || static_cast<uint64_t>(length) > size - static_cast<uint64_t>(offset)) {
        return luaL_error(state, "kesh.text's offset and size are outside the bytes");
    }
    KeshTextChart chart{};
    const KeshTextChart *used = nullptr;
    if (!chart_for(state, game, &chart, &used)) return 2;
    push_text(state, bytes + offset, static_cast<size_t>(length), game, used);
    return 1;
}

// A member: its functions with the edition as their upvalue, and its other fields after.
void push_functions(lua_State *state, int game, const luaL_Reg *functions, size_t count, int fields) {
    // fields only reserves room for what the caller adds afterwards. The finished table stays on
    // top of the stack.
    lua_createtable(state, 0, static_cast<int>(count) + fields);
    for (size_t i = 0; i < count; ++i) {
        // The edition is pushed anew for each function, as lua_pushcclosure pops it into upvalue
        // 1, where game_upvalue looks for it.
        lua_pushinteger(state, game);
        lua_pushcclosure(state, functions[i].func, 1);
        lua_setfield(state, -2, functions[i].name);
    }
}

// These arrays feed both the registration and the surface lists. They have no closing null row, so
// they are walked by their length. The field names are only listed here, so they must match what
// the push functions set.
constexpr luaL_Reg kOverlayFunctions[] = {{"table", overlay_table}};
constexpr const char *kOverlayFields[] = {"names"};
constexpr luaL_Reg kItemsFunctions[] = {{"list", items_list}, {"record", items_record}};
constexpr const char *kItemsFields[] = {"count", "path", "kinds", "record_size", "record_fields"};
constexpr luaL_Reg kLandsFunctions[] = {{"list", lands_list}};
constexpr const char *kLandsFields[] = {"count", "path"};

// Takes the array lengths from the arguments' types and joins the prefix to the functions, then to
// the fields: "kesh.items." and "list" give "kesh.items.list".
template <size_t F, size_t N>
std::vector<std::string> surface(const char *prefix, const luaL_Reg (&functions)[F], const char *const (&fields)[N]) {
    std::vector<std::string> names;
    for (const luaL_Reg &function : functions) names.push_back(std::string(prefix) + function.name);
    for (const char *field : fields) names.push_back(std::string(prefix) + field);
    return names;
}

// Any serial that isn't recognised as the JP edition counts as US, so the result is one of the two
// editions.
int game_of(lua_State *state) {
    return kesh_game_from_serial(ModScripts::of(state).game().c_str()) == KESH_GAME_JP ? KESH_GAME_JP : KESH_GAME_US;
}

// Expects the kesh table on top of the stack. Each push adds one value and the lua_setfield after
// it takes that value off, so the table is back on top for the next member.
void install(lua_State *state) {
    const int game = game_of(state);
    push_scenes_api(state);
    lua_setfield(state, -2, "scenes");
    push_overlay_api(state, game);
    lua_setfield(state, -2, "overlay");
    push_items_api(state, game);
    lua_setfield(state, -2, "items");
    push_lands_api(state, game);
    lua_setfield(state, -2, "lands");
    push_text_api(state, game);
    lua_setfield(state, -2, "text");
}

}  // namespace

// Joins the five surface lists in the order in which install sets the members, and registers them
// together with install as one part.
void add_game_data_interface() {
    ScriptApiPart part;
    part.install = install;
    for (auto list : {scenes_api_surface(), overlay_api_surface(), items_api_surface(), lands_api_surface(),
                      text_api_surface()}) {
        part.surface.insert(part.surface.end(), list.begin(), list.end());
    }
    ScriptApi::add_part(std::move(part));
}

void push_overlay_api(lua_State *state, int game) {
    push_functions(state, game, kOverlayFunctions, std::size(kOverlayFunctions), 1);
    // The names are copied into a list once per sandbox, so reading kesh.overlay.names loads
    // nothing from the disc.
    lua_createtable(state, static_cast<int>(kesh_overlay_table_count()), 0);
    for (uint32_t i = 0; i < kesh_overlay_table_count(); ++i) {
        lua_pushstring(state, kesh_overlay_table_at(i)->name);
        lua_rawseti(state, -2, i + 1);
    }
    lua_setfield(state, -2, "names");
}

void push_items_api(lua_State *state, int game) {
    push_functions(state, game, kItemsFunctions, std::size(kItemsFunctions), 5);
    set_integer(state, "count", most_items);
    lua_pushstring(state, kesh_item_names_place()->path);
    lua_setfield(state, -2, "path");
    // Each kind is given with the first and last number of its range.
    lua_createtable(state, static_cast<int>(kesh_item_kind_count()), 0);
    for (uint32_t i = 0; i < kesh_item_kind_count(); ++i) {
        const KeshItemKind *kind = kesh_item_kind_at(i);
        lua_createtable(state, 0, 3);
        lua_pushstring(state, kind->kind);
        lua_setfield(state, -2, "kind");
        set_integer(state, "first", kind->first);
        set_integer(state, "last", kind->last);
        lua_rawseti(state, -2, i + 1);
    }
    lua_setfield(state, -2, "kinds");
    set_integer(state, "record_size", KESH_ITEM_RECORD_SIZE);
    lua_createtable(state, 0, static_cast<int>(std::size(kRecordFields)));
    // The offsets here count from the start of a record, so a script adds the record's own offset
    // to them.
    for (const RecordField &field : kRecordFields) set_place(state, field.name, field.offset, field.size);
    lua_setfield(state, -2, "record_fields");
}

void push_lands_api(lua_State *state, int game) {
    push_functions(state, game, kLandsFunctions, std::size(kLandsFunctions), 2);
    set_integer(state, "count", most_lands);
    lua_pushstring(state, kesh_lands_place()->path);
    lua_setfield(state, -2, "path");
}

// This member is itself a function, not a table, so its surface is the single name "kesh.text".
void push_text_api(lua_State *state, int game) {
    lua_pushinteger(state, game);
    lua_pushcclosure(state, text, 1);
}

std::vector<std::string> overlay_api_surface() { return surface("kesh.overlay.", kOverlayFunctions, kOverlayFields); }
std::vector<std::string> items_api_surface() { return surface("kesh.items.", kItemsFunctions, kItemsFields); }
std::vector<std::string> lands_api_surface() { return surface("kesh.lands.", kLandsFunctions, kLandsFields); }
std::vector<std::string> text_api_surface() { return {"kesh.text"}; }

int game_upvalue(lua_State *state) {
    return static_cast<int>(lua_tointeger(state, lua_upvalueindex(1)));
}

// Reads the packed file, unpacks it and turns the result into a Lua string, with host memory held
// for each stage. A false result leaves nothing on the stack and a text in error; true leaves the
// image on top.
bool push_overlay(lua_State *state, const char *path, char *error, size_t error_size) {
    uint64_t packed_size = 0;
    if (kesh_native_mod_disc_size(path, &packed_size) != 0) {
        std::snprintf(error, error_size, "the disc has no %s", path);
        return false;
    }
    ScriptApi::charge_bytes(state, packed_size);
    // Compared in 64 bits before the cast to size_t. No host bytes exist yet, so raising here has
    // nothing to free.
    if (packed_size > ScriptApi::memory_left(state) || !ScriptApi::hold_memory(state, static_cast<size_t>(packed_size))) {
        api::raise_memory_error(state);
    }
    const auto packed_held = static_cast<size_t>(packed_size);
    size_t size = 0;
    uint8_t *packed = kesh_native_mod_disc_read(path, &size);
    // A failed read and a file larger than the memory held for it both give -1. The null case is
    // answered first below, so the larger file is the one reported as not unpacking.
    const int64_t stated = packed == nullptr || size > packed_held ? -1 : kesh_native_mod_disc_unpacked_size(packed, size);
    if (packed == nullptr) {
        ScriptApi::release_memory(state, packed_held);
        std::snprintf(error, error_size, "the disc has no %s", path);
        return false;
    }
    if (stated < 0) {
        std::free(packed);
        ScriptApi::release_memory(state, packed_held);
        std::snprintf(error, error_size, "%s didn't unpack", path);
        return false;
    }
    const auto unpacked_held = static_cast<size_t>(stated);
    ScriptApi::charge_bytes(state, unpacked_held);
    // The packed bytes and their hold must go before the raise, which never comes back here.
    if (unpacked_held > ScriptApi::memory_left(state) || !ScriptApi::hold_memory(state, unpacked_held)) {
        std::free(packed);
        ScriptApi::release_memory(state, packed_held);
        api::raise_memory_error(state);
    }
    size_t unpacked_size = 0;
    uint8_t *unpacked = kesh_native_mod_disc_unpack(packed, size, &unpacked_size);
    // The packed bytes are dropped whether or not unpacking worked. With 100 KB packed and 300 KB
    // unpacked, 400 KB are held during unpacking and 300 KB while the string is made.
    std::free(packed);
    ScriptApi::release_memory(state, packed_held);
    if (unpacked == nullptr) {
        ScriptApi::release_memory(state, unpacked_held);
        std::snprintf(error, error_size, "%s didn't unpack", path);
        return false;
    }
    lua_pushcfunction(state, push_string_step);
    lua_pushlightuserdata(state, unpacked);
    lua_pushinteger(state, static_cast<lua_Integer>(unpacked_size));
    // The protected call comes back even when memory runs out, so the free and the release below
    // run before the error goes on.
    const int status = lua_pcall(state, 2, 1, 0);
    std::free(unpacked);
    ScriptApi::release_memory(state, unpacked_held);
    if (status != LUA_OK) api::raise_again(state, status);
    return true;
}

bool text_chart(lua_State *state, int game, KeshTextChart *chart, char *error, size_t error_size) {
    const KeshTextChartPlace *place = kesh_text_chart_place();
    // The key is the address of chart_key, not its value. When nothing is stored yet, a nil is
    // pushed, and it has to be popped before the overlay is loaded.
    if (lua_rawgetp(state, LUA_REGISTRYINDEX, &chart_key) != LUA_TSTRING) {
        lua_pop(state, 1);
        // Nothing is stored on failure, so the next call tries the disc again.
        if (!push_overlay(state, place->path, error, error_size)) return false;
        // lua_rawsetp pops the copy, leaving one image on the stack, the same as when it came from
        // the registry.
        lua_pushvalue(state, -1);
        lua_rawsetp(state, LUA_REGISTRYINDEX, &chart_key);
    }
    size_t size = 0;
    const uint8_t *image = image_at(state, -1, &size);
    // The registry holds the string, so its bytes outlive the stack slot.
    lua_pop(state, 1);
    const uint32_t end = place->end[game];
    // The chart has to start before its end, and the image has to reach that end. The check runs
    // on the stored image too, at every call.
    if (size < end || place->chart[game] >= end) {
        std::snprintf(error, error_size, "%s is too small for its character chart", place->path);
        return false;
    }
    *chart = {image, size, place->chart[game], place->double_byte[game], end};
    return true;
}

// Asks for the most room the decoded text can take, decodes straight into a Lua buffer of that
// size, and pushes only the part written.
void push_text(lua_State *state, const uint8_t *bytes, size_t size, int game, const KeshTextChart *chart) {
    const size_t capacity = kesh_text_decoded_capacity(bytes, size, game);
    ScriptApi::charge_bytes(state, size + capacity);
    luaL_Buffer buffer;
    // The buffer may keep its storage in a stack slot, so nothing may be left on the stack between
    // this call and luaL_pushresultsize.
    char *text = luaL_buffinitsize(state, &buffer, capacity);
    const size_t written = kesh_text_decode_into(bytes, size, game, chart, text);
    // SIZE_MAX is the decoder's sign that it had no chart to work with. It has to be caught before
    // it is used as a length.
    if (written == SIZE_MAX) luaL_error(state, "the Japanese disc's text needs CLOAD's character chart");
    luaL_pushresultsize(&buffer, written);
}

}  // namespace kesh::mods
