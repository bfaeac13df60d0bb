#pragma once
// The scripts' record of the other saves on a card: a listed file name that is one of the disc's known save
// codes sets that code's flag in the saved game.

void field_flag_known_save(const char *name);
