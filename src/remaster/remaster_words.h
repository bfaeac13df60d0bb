#pragma once
// The remastered edition's HD words: the captions its screens draw as HD text, read by key from the
// "graphic_str" strings of the text archive of the screens' art language and kept until that language
// changes. Main thread only.

inline constexpr int kRemasterWordBytes = 128;  // a word's text with its terminator

struct RemasterWords {
    int count;
    void (*key)(int which, char *out, int size);  // writes the text key of word `which`
    char (*texts)[kRemasterWordBytes];            // `count` texts, UTF-8; empty: none
    int language;                                 // the art language they were read for; -1: none yet
};

// The hero select's 13 words and the encyclopedia's 3.
RemasterWords &kesh_remaster_hero_words();
RemasterWords &kesh_remaster_zukan_words();

// The text of word `which` in the screens' art language, reading the table again first when that language
// changed; null while no remastered edition was found, for a word outside the table or one the archive lacks.
const char *remaster_word(RemasterWords &words, int which);
