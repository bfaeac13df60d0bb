#pragma once
// Which remastered recording belongs to each entry of the disc's effect tables. The rows are edition data
// (src/remaster/effect_table.tsv), made into `g_table_effects` by the build in the tables' order.
#include <cstddef>

struct TableEffect {
    const char *file;  // the disc effect file's name, such as "AXE.EFF"
    int table;         // the table in that file
    int entry;         // the entry in that table
    int recording;     // the recording's number in the file's archive
};

extern const TableEffect g_table_effects[];
extern const size_t g_table_effect_count;
