#pragma once
// Units: a console image from the disc (the resident program or an overlay) together with its generated
// description. Loading a unit fills every native global from the image; while units are loaded, console
// addresses translate to native pointers and functions and back, and game memory can be read and written
// in console layout. Every translation failure stops, unless the caller asked for leniency: a fault of the
// description, or a native value that lies in no loaded unit, aborts the process; an address of the disc's data
// that names nothing, or a function with no native code, is bad input and ends the run through its stop path.

#include <cstddef>
#include <cstdint>

struct KeshUnitGlobal;

// Handed to each decode accessor, which passes it on to the pointer and code decoders; may be null.
struct KeshUnitDecodeContext {
    const KeshUnitGlobal *global;
};

// A native function as the tables hold it; callers cast it back to the function's own type.
using KeshUnitCode = void (*)();
using KeshUnitDecode = void (*)(const uint8_t *source, KeshUnitDecodeContext *context);
using KeshUnitEncode = void (*)(uint8_t *destination);
// One element of a record array: console bytes to a native element, or a native element to console bytes.
using KeshUnitElementConverter = void (*)(const void *source, void *destination);

struct KeshUnitGlobal {
    const char *name;
    uint32_t address;      // console address of the first byte
    uint32_t size;         // bytes in the console image
    void *host;            // the native object
    size_t host_size;      // bytes of the native object
    int plain;             // non-zero: native bytes equal console bytes, addresses map by offset
    uint32_t ps1_stride;   // console bytes of one element of a converted array; 0 otherwise
    size_t host_stride;    // native bytes of one element of a converted array; 0 otherwise
    KeshUnitDecode decode; // null for run-time state
    KeshUnitEncode encode; // null for run-time state
};

struct KeshUnitFunction {
    uint32_t address;      // console address of the first instruction
    KeshUnitCode code;     // null when the function is not built natively
    const char *name;
};

struct KeshUnit {
    const char *name;
    uint32_t vram;         // console load address of the image
    uint32_t image_size;   // image bytes that belong to the unit
    const KeshUnitGlobal *globals;     // in console address order
    size_t global_count;
    const KeshUnitFunction *functions; // in console address order
    size_t function_count;
};

// Registers the unit in one of the four slots and decodes every global from `image`; `window` is where the
// image's bytes stay in host memory (callers pass the same pointer for both).
void kesh_unit_load(const KeshUnit *unit, const void *image, void *window);
int kesh_unit_is_loaded(const char *name);

void *kesh_unit_host_address(uint32_t address, const char *where);
KeshUnitCode kesh_unit_host_code(uint32_t address, const char *where);
uint32_t kesh_unit_ps1_address(const void *host);
uint32_t kesh_unit_ps1_pointer(const void *host, const char *where);
uint32_t kesh_unit_ps1_code_address(KeshUnitCode code, const char *where);
size_t kesh_unit_host_bytes_left(const void *host);

// What the generated accessors call; the context is passed along but not consulted.
void *kesh_unit_decode_pointer(KeshUnitDecodeContext *context, uint32_t address, const char *where);
KeshUnitCode kesh_unit_decode_code(KeshUnitDecodeContext *context, uint32_t address, const char *where);
// The same for a table that accepts only the functions of one family, whose console addresses `family` lists in
// ascending order: any other address is refused with an error line naming the table and the family, and decodes
// to null, which the table's users take as an entry out of range.
KeshUnitCode kesh_unit_decode_family_code(KeshUnitDecodeContext *context, uint32_t address, const uint32_t *family,
                                          size_t count, const char *family_name, const char *where);
void kesh_unit_expect_zero(const uint8_t *bytes, uint32_t size, const char *name);

// Run one element converter with translation failures turned into null or 0 results.
void kesh_unit_decode_lenient(KeshUnitElementConverter decoder, const void *source, void *destination);
void kesh_unit_encode_lenient(KeshUnitElementConverter encoder, const void *source, void *destination);

// Console-layout access to game memory: 1 when every byte was found (placed), 0 otherwise.
int kesh_unit_read_ps1(uint32_t address, void *out, uint32_t size);
int kesh_unit_write_ps1(uint32_t address, const void *in, uint32_t size);

// How a refusal of the disc's data ends the run once its line is said: the game sets its own stop path (which
// must not return); until one is set, or with null, the process exits with the error's exit status. The units
// sit below the game, which is why the game hands its stop in rather than the units calling it.
void kesh_unit_set_refusal_stop(void (*stop)());
