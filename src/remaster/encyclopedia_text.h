#pragma once
// Translated encyclopedia pages: the page's running text broken into the 12 text rows beside its pictures.
// Main thread only.
#include <cstddef>
#include <cstdint>

inline constexpr int kEncyclopediaRows = 12;

// One text row of a page: its leading blanks (12 pixels each) and the pixels left for text (0: none).
struct PageRow {
    int indent;
    int width;
};

// The rows of a page whose 12 disc lines are `lines`, around its pictures (the HD picture while HD
// encyclopedia pages are on, else the disc page file's own); `tight` keeps less room around them. The width
// of the widest disc line.
int page_rows(int32_t resource, const uint8_t *const lines[kEncyclopediaRows], int tight,
              PageRow rows[kEncyclopediaRows]);
// The width in pixels of a game-encoded text, read up to its end or finish code and never past `length`
// bytes.
int text_width(const uint8_t *text, size_t length = SIZE_MAX);
