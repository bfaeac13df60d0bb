#pragma once
// Writing a save to the card, as three steps of the save screen's card step machine: create, write, and
// finish (polled each frame until the write's card event fires). The file always carries its real title, so
// it is a valid save as soon as its write completes; what marks an unfinished save is its name.
//
// - With room for another two-block file: the save is created and written under the temporary name, renamed
//   to its final name, and only then is the save it replaces erased. An interruption leaves the old save, or
//   the new one, or both; a temporary file left behind is erased by the next scan.
// - On a full card: the save being replaced is written over in its own file (the host replaces a whole-file
//   write at once: the file holds the old save or the new one) and then renamed to its final name.
//
// A failed create, write or rename fails the step and keeps the old save; the step machine counts the
// failures and opens the write-failed dialog. A failed last erase leaves both saves.

#include "game/src/overlays/common/save_file.h"
#include "game/src/overlays/common/save_names.h"

#include <cstdint>

enum CardaWriteResult : int32_t {
    CARDA_WRITE_FAILED = 0,
    CARDA_WRITE_DONE = 1,
    CARDA_WRITE_PENDING = 2,  // finish: no card event yet, poll again next frame
};

struct CardaSaveWrite {
    // What the step machine chose, from the card directory.
    int32_t number;        // the save's number, 1 to 9: a new one, or the replaced save's
    uint32_t serial;       // one more than the largest serial on the card
    bool room;             // the card has room for another two-block file
    char replaced[kCardNameChars + 1];  // the name of the save being replaced; empty for a new save

    // The write's own state.
    char file_path[kCardPathBytes];  // the file written: the temporary file, or the replaced save's
    int32_t handle;
};

// Starts a write: no handle, nothing chosen yet.
CardaSaveWrite carda_save_write_start(int32_t number, uint32_t serial, bool room, const char *replaced);

// Step 11: with room, creates the temporary file (two blocks of zeros) and closes it; on a full card, takes
// the replaced save's file.
int32_t carda_save_create(CardaSaveWrite &write);
// Step 12: opens the file for writing and writes the 16,384 bytes of the save.
int32_t carda_save_write(CardaSaveWrite &write, const SaveFile &file);
// Step 13: once the write's event fired, names the file with its final name and erases the replaced save.
int32_t carda_save_finish(CardaSaveWrite &write);
