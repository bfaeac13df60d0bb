/*
 * Builds overlay images and a scene file from fixed formulas, so a test can work out each value it
 * should read back. The image builders lay patterned tables and encoded texts at the offsets the
 * data library lists for the edition, and write_game_data_disc compresses the images into the
 * folder. The texts depend only on the edition, so a test can call game_data_texts again to get
 * what the disc holds. game_data_scene stands apart: it returns its bytes and is not written with
 * the overlays.
 */
#include "tests/support/game_data_disc.h"

#include "src/data/overlay_tables.h"
#include "tests/support/compressed_data.h"
#include "tests/support/field_scene_file.h"
#include "tests/support/game_texts.h"
#include "tests/support/scene_layout.h"

#include <cstring>
#include <string>

namespace kesh::test {

namespace {

constexpr int kJp = 1;  // KESH_GAME_JP

Bytes ascii(const std::string &text) { return Bytes(text.begin(), text.end()); }

// One-byte chart codes 0x20 and up, a few per text, from `seed`.
Bytes chart_codes(uint32_t seed, size_t length) {
    Bytes codes;
    for (size_t i = 0; i < length; ++i) codes.push_back(static_cast<uint8_t>(0x20 + (seed * 7 + i * 13) % 0xE0));
    return codes;
}

const Bytes kChestInitializer = {0x40, 0x84, 0x20, 0xC0, 0x0C, 0x01, 0x02, 0xFF, 0x10, 0x00, 0x08, 0x40,
                                 0x40, 0xE0, 0x0C, 0x01, 0x02, 0xFF, 0x10, 0x00, 0x09, 0x40, 0x50, 0xE0, 0x00};

// Grows the image when needed and never shrinks it, so parts can be placed in any order; gaps are
// filled with zeros. Placing 4 bytes at 16 in a 10-byte image makes it 20 long, with 10 to 15
// zero. Where parts overlap, the later one wins.
void place(Bytes &image, uint32_t at, const Bytes &bytes) {
    if (image.size() < at + bytes.size()) image.resize(at + bytes.size(), 0);
    std::memcpy(image.data() + at, bytes.data(), bytes.size());
}

void write_packed(const std::filesystem::path &root, const char *path, const Bytes &image) {
    std::filesystem::create_directories((root / path).parent_path());
    write_file(root / path, compress_resource(image));
}

}  // namespace

// Any edition other than kJp gets the ASCII texts.
GameDataTexts game_data_texts(int game) {
    GameDataTexts texts;
    for (uint32_t i = 0; i < 256; ++i) {
        texts.item_names.push_back(game == kJp ? chart_codes(i, 1 + i % 5) : ascii("It " + std::to_string(i)));
    }
    for (uint32_t i = 0; i < 64; ++i) {
        texts.artifacts.push_back(game == kJp ? chart_codes(1000 + i, 2 + i % 4) : ascii("Land " + std::to_string(i) + " artifact"));
        Bytes help = game == kJp ? chart_codes(2000 + i, 3) : ascii("Help for " + std::to_string(i));
        help.push_back(0x14);  // the US dictionary's " the"; a JP one-byte skip
        texts.help.push_back(help);
    }
    return texts;
}

Bytes field_overlay_image(int game, const GameDataTexts &texts) {
    Bytes image;
    for (uint32_t t = 0; t < kesh_overlay_table_count(); ++t) {
        const KeshOverlayTable *table = kesh_overlay_table_at(t);
        if (std::string(table->path) != "BIN/FIELD.BIN") continue;
        Bytes entries(table->entry_size * table->count);
        // The pattern differs by table: byte 2 of table 1 is 2 × 3 + 1 = 7. Here t counts all
        // overlay tables, not just those of FIELD.BIN, so a table listed earlier shifts the values
        // of those after it.
        for (size_t i = 0; i < entries.size(); ++i) entries[i] = static_cast<uint8_t>(i * 3 + t);
        place(image, table->offset[game], entries);
    }
    place(image, kesh_item_names_place()->offset[game], text_table(texts.item_names));
    // Leaves zeros after the last part, so the image does not end on that part's final byte.
    image.resize(image.size() + 16, 0);
    return image;
}

Bytes wmap_overlay_image(int game) {
    // The result is used at once, so the table must be listed under this name.
    const KeshOverlayTable *table = kesh_overlay_table_find("land_essences");
    Bytes entries(table->entry_size * table->count);
    for (size_t i = 0; i < entries.size(); ++i) entries[i] = static_cast<uint8_t>(i * 5 + 1);
    Bytes image;
    place(image, table->offset[game], entries);
    return image;
}

Bytes menu_overlay_image(int game, const GameDataTexts &texts) {
    const KeshLandsPlace *lands = kesh_lands_place();
    // Each table starts as a one-entry filler, so the resource has its full count and the two real
    // ones sit at their listed indexes.
    std::vector<Bytes> tables(lands->table_count, text_table({ascii("x")}));
    tables[lands->artifact_names] = text_table(texts.artifacts);
    tables[lands->artifact_help] = text_table(texts.help);
    Bytes image;
    place(image, lands->offset[game], text_resource(tables));
    return image;
}

Bytes game_data_scene() {
    SceneLayoutRecord chest = layout_record({});
    chest.source = 5;
    chest.position = 0x00070005;
    chest.scripts[15] = 0x8000;
    chest.scripts[0] = 0x8001;
    chest.scripts[4] = 150;
    chest.scripts[5] = 3;
    // Copied once the chest is filled in, so the two records differ only in scripts 0 and 4; a
    // field set on the chest after this line would not reach the quest chest.
    SceneLayoutRecord quest = chest;
    quest.scripts[0] = 0xFFFF;
    quest.scripts[4] = 9;
    SceneFile scene;
    scene.layout = {chest, quest};
    scene.event_scripts = event_scripts_block({
        kChestInitializer,
        {0x44, 0x30, 0x39, 0x40, 0xE0, 0x00},
        {0x85, 0x11, 0x11, 0x05, 0x80, 0x02, 0x00, 0x03, 0x00, 0x04, 0x00},
        {0x44, 0x00, 0x0F, 0x05, 0x4F, 0x00, 0x00, 0x64, 0x00},
    });
    BattleTemplate slime{"Slime", 3, {}, 0};
    slime.drops[0] = {3, 2};
    slime.drops[1] = {0, 0x52};
    scene.records = scene_resource_table({
        battle_resource({slime}, {0}, {{50, item_record("Gem")}}),
        shop_lists_resource({{shop_entry(1, true, 10)}}),
        item_templates_resource({item_record("Sword"), item_record("Shield")}),
    });
    return scene.bytes();
}

void write_game_data_disc(const std::filesystem::path &root, int game) {
    const GameDataTexts texts = game_data_texts(game);
    write_packed(root, "BIN/FIELD.BIN", field_overlay_image(game, texts));
    write_packed(root, "BIN/WMAP.BIN", wmap_overlay_image(game));
    write_packed(root, "BIN/MENU.BIN", menu_overlay_image(game, texts));
    // Only the JP texts are chart codes and need a chart to be read.
    if (game == kJp) {
        const KeshTextChartPlace *chart = kesh_text_chart_place();
        write_packed(root, "BIN/CLOAD.BIN", synthetic_chart_image(chart->chart[kJp], chart->double_byte[kJp], chart->end[kJp]));
    }
}

}  // namespace kesh::test
