#pragma once
// The remastered edition's PSB archives: a tree of typed values in one byte buffer, usually packed in an "mdf"
// zlib wrapper. A value is named by its byte offset in the buffer; every read is bounded by the buffer and
// malformed data reads as absence (-1, 0 or null). Nothing is written to an out-parameter on failure.
#include <cstddef>
#include <cstdint>

enum KeshPsbKind {
    KESH_PSB_NONE = 0,
    KESH_PSB_BOOL = 1,
    KESH_PSB_INT = 2,
    KESH_PSB_FLOAT = 3,
    KESH_PSB_INT_ARRAY = 4,
    KESH_PSB_STRING = 5,
    KESH_PSB_CHUNK = 6,
    KESH_PSB_LIST = 7,
    KESH_PSB_OBJECT = 8,
    KESH_PSB_BAD = 9,
};

struct KeshPsb {
    const uint8_t *data;  // not owned: the caller frees it after closing
    uint64_t size;
    char **names;  // owned: the rebuilt member names
    uint64_t name_count;
    uint64_t strings;
    uint64_t strings_data;
    uint64_t chunk_offsets;
    uint64_t chunk_lengths;
    uint64_t chunk_data;
    uint64_t root;
};

// The unpacked bytes of the remaster file at `path` (malloc; the caller frees them) and their size, or null.
// An "mdf" file is inflated and taken only when it gives exactly the size it announces.
uint8_t *kesh_remaster_load(const char *path, uint64_t *size);

int kesh_psb_open(KeshPsb *psb, const uint8_t *data, uint64_t size);
void kesh_psb_close(KeshPsb *psb);

KeshPsbKind kesh_psb_kind(const KeshPsb *psb, uint64_t value);
int64_t kesh_psb_int(const KeshPsb *psb, uint64_t value);
const char *kesh_psb_string(const KeshPsb *psb, uint64_t value);
int kesh_psb_chunk(const KeshPsb *psb, uint64_t value, const uint8_t **bytes, uint64_t *length);
uint64_t kesh_psb_array_item(const KeshPsb *psb, uint64_t array, uint64_t index);
uint64_t kesh_psb_count(const KeshPsb *psb, uint64_t list);
int kesh_psb_item(const KeshPsb *psb, uint64_t list, uint64_t index, uint64_t *item);
int kesh_psb_member(const KeshPsb *psb, uint64_t object, const char *name, uint64_t *member);
uint64_t kesh_psb_members(const KeshPsb *psb, uint64_t object);
int kesh_psb_member_at(const KeshPsb *psb, uint64_t object, uint64_t index, const char **name, uint64_t *member);
// Follows "a/0/b" from `from`: a list takes a decimal item number, anything else a member name; an empty
// path gives `from`, a trailing "/" is allowed.
int kesh_psb_path(const KeshPsb *psb, uint64_t from, const char *path, uint64_t *value);
