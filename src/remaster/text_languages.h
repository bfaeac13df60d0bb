#pragma once
// The remaster's text languages as its files name them: the language code of the text archives and, for
// the languages written with the remaster's own font, the font code.

struct KeshRemasterTextLanguageRow {
    int number;        // a KeshRemasterTextLanguage
    const char *code;  // "EN_US" ... "ZH_TW"; null for the game's own text
    const char *font;  // "jp", "kr", "cn", "tw"; null where the game's font serves
};

// The row of language 0 to 8, or null for any other number.
const KeshRemasterTextLanguageRow *kesh_remaster_text_language_row(int language);
