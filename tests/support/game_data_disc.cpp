#include "tests/support/game_data_disc.h"

#include "src/data/overlay_tables.h"
#include "tests/support/compressed_data.h"
#include "tests/support/game_texts.h"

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

void place(Bytes &image, uint32_t at, const Bytes &bytes) {
    if (image.size() < at + bytes.size()) image.resize(at + bytes.size(), 0);
    std::memcpy(image.data() + at, bytes.data(), bytes.size());
}

void write_packed(const std::filesystem::path &root, const char *path, const Bytes &image) {
    std::filesystem::create_directories((root / path).parent_path());
    write_file(root / path, compress_resource(image));
}

}  // namespace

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
        for (size_t i = 0; i < entries.size(); ++i) entries[i] = static_cast<uint8_t>(i * 3 + t);
        place(image, table->offset[game], entries);
    }
    place(image, kesh_item_names_place()->offset[game], text_table(texts.item_names));
    image.resize(image.size() + 16, 0);
    return image;
}

Bytes wmap_overlay_image(int game) {
    const KeshOverlayTable *table = kesh_overlay_table_find("land_essences");
    Bytes entries(table->entry_size * table->count);
    for (size_t i = 0; i < entries.size(); ++i) entries[i] = static_cast<uint8_t>(i * 5 + 1);
    Bytes image;
    place(image, table->offset[game], entries);
    return image;
}

Bytes menu_overlay_image(int game, const GameDataTexts &texts) {
    const KeshLandsPlace *lands = kesh_lands_place();
    std::vector<Bytes> tables(lands->table_count, text_table({ascii("x")}));
    tables[lands->artifact_names] = text_table(texts.artifacts);
    tables[lands->artifact_help] = text_table(texts.help);
    Bytes image;
    place(image, lands->offset[game], text_resource(tables));
    return image;
}

void write_game_data_disc(const std::filesystem::path &root, int game) {
    const GameDataTexts texts = game_data_texts(game);
    write_packed(root, "BIN/FIELD.BIN", field_overlay_image(game, texts));
    write_packed(root, "BIN/WMAP.BIN", wmap_overlay_image(game));
    write_packed(root, "BIN/MENU.BIN", menu_overlay_image(game, texts));
    if (game == kJp) {
        const KeshTextChartPlace *chart = kesh_text_chart_place();
        write_packed(root, "BIN/CLOAD.BIN", synthetic_chart_image(chart->chart[kJp], chart->double_byte[kJp], chart->end[kJp]));
    }
}

}  // namespace kesh::test
