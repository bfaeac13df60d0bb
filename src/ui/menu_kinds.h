#pragma once
// The settings menu's categories and the controls of its footer hints, shared by the menu's model and the
// pictures drawn for them.

namespace kesh::settings {

enum class MenuCategory {
    Resume = 0,
    Display = 1,
    Audio = 2,
    Controls = 3,
    General = 4,
    Remaster = 5,
    Mods = 6,
    Quit = 7,
};

// The key or button a footer hint names.
enum class HintControl { Move = 0, Change = 1, Select = 2, Back = 3, Choose = 4, Cancel = 5, Clear = 6, None = 7 };

}  // namespace kesh::settings
