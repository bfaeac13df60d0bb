// Stand-in for session recording until the recorder is built here: a run asked to be recorded is
// told that it is not, there is never a session to finish, and the game keeps every pad sample as taken.
#include "src/core/session_record.h"

#include <cstdlib>
#include <cstring>

#include "src/core/diag.h"

int kesh_native_session_record_start(const char *) {
    const char *record = std::getenv("KESH_RECORD");
    if (record != nullptr && record[0] != '\0' && std::strcmp(record, "0") != 0) {
        kesh_native_diag("session recording isn't in this build, so this run isn't recorded");
    }
    return 0;
}

void kesh_native_session_finish(const char *) {}

void kesh_native_session_crashed(const char *) {}

const char *kesh_native_session_folder() { return nullptr; }

void kesh_native_session_pad_sample(uint8_t **) {}
