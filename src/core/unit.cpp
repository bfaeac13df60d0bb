#include "src/core/unit.h"

#include "src/core/arena.h"
#include "src/core/diag.h"
#include "src/core/exit_status.h"
#include "src/core/game.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr size_t kSlotCount = 4;
constexpr size_t kNone = static_cast<size_t>(-1);

// Lookups run on every translation, over thousands of rows for the large overlays, so each loaded unit
// gets an index when it is loaded: the globals' console ends as a running maximum in table order (the
// tables are in console address order, but a row may reach over the rows after it), the native objects
// sorted by host address, and the native functions sorted by code pointer.
struct HostRange {
    uintptr_t start;
    uintptr_t end;
    size_t row;
};

struct CodeEntry {
    uintptr_t code;
    size_t row;
};

struct LoadedUnit {
    const KeshUnit *unit = nullptr;
    void *window = nullptr;
    std::vector<uint64_t> console_end_max;
    std::vector<HostRange> by_host;
    std::vector<uintptr_t> host_end_max;
    std::vector<CodeEntry> by_code;
};

LoadedUnit s_loaded[kSlotCount];
int s_lenient = 0;

// Scratch buffers for console-layout access to converted globals; grown, never shrunk or freed.
struct Scratch {
    uint8_t *bytes = nullptr;
    size_t size = 0;
};
Scratch s_encoded;          // the global as console bytes, patched by a write
Scratch s_encoded_before;   // the same bytes before the patch
Scratch s_native_before;    // the native object as the caller left it
Scratch s_native_unpatched; // the native object decoded from the unpatched bytes

// Saves the lenient flag, sets it, and puts the saved value back, so nested lenient runs keep it.
class LenientScope {
public:
    LenientScope() : saved_(s_lenient) { s_lenient = 1; }
    ~LenientScope() { s_lenient = saved_; }
    LenientScope(const LenientScope &) = delete;
    LenientScope &operator=(const LenientScope &) = delete;

private:
    int saved_;
};

void (*s_refusal_stop)() = nullptr;

// A fault of the program: a description the loader cannot use, or a native value that lies in no loaded unit.
// The abort leaves a crash report that leads back to the code at fault.
[[noreturn]] void stop() { std::abort(); }

// What the disc's data names and the program cannot follow is bad input, not a crash: the run ends through the
// game's stop path as an error, and leaves no crash report.
[[noreturn]] void refuse() {
    if (s_refusal_stop != nullptr) {
        s_refusal_stop();
    }
    kesh_native_exit_now(KESH_NATIVE_GAME_ERROR);
}

// A fault of the description, or no memory to go on with: fatal, whatever the lenient flag says.
[[noreturn]] void fail_always(const char *where, const char *what, uint32_t address) {
    kesh_native_diag("unit decode: %s: %s 0x%08X", where, what, address);
    stop();
}

// Scratch space for the global that runs past its image's end. Not freed after its decode: a refusal while
// it decodes ends the run from inside the accessor.
Scratch s_padded;

// A translation failure while nothing asked for leniency: a console address that names nothing the loaded units
// place, or no native function. Lenient callers get null or 0 and go on.
void refuse(const char *where, const char *what, uint32_t address) {
    if (!s_lenient) {
        kesh_native_diag("unit decode: %s: %s 0x%08X", where, what, address);
        refuse();
    }
}

bool grow(Scratch &scratch, size_t size) {
    if (scratch.size >= size) {
        return true;
    }
    void *grown = std::realloc(scratch.bytes, size);
    if (grown == nullptr) {
        return false;
    }
    scratch.bytes = static_cast<uint8_t *>(grown);
    scratch.size = size;
    return true;
}

uint64_t console_end(const KeshUnitGlobal &g) { return uint64_t{g.address} + g.size; }

bool overlaps(const KeshUnit &a, const KeshUnit &b) {
    return uint64_t{a.vram} < uint64_t{b.vram} + b.image_size && uint64_t{b.vram} < uint64_t{a.vram} + a.image_size;
}

// Refuses a description whose rows the loader could not place or search.
void check_description(const KeshUnit &unit) {
    if (uint64_t{unit.vram} + unit.image_size > 0x1'0000'0000ull) {
        fail_always(unit.name, "image wraps around the address space at", unit.vram);
    }
    for (size_t i = 0; i < unit.global_count; ++i) {
        const KeshUnitGlobal &g = unit.globals[i];
        if (g.address < unit.vram) {
            fail_always(g.name, "starts before its unit's image at", g.address);
        }
        if (console_end(g) > 0x1'0000'0000ull) {
            fail_always(g.name, "wraps around the address space at", g.address);
        }
        if (i > 0 && g.address < unit.globals[i - 1].address) {
            fail_always(g.name, "is out of console address order at", g.address);
        }
    }
    for (size_t i = 1; i < unit.function_count; ++i) {
        if (unit.functions[i].address < unit.functions[i - 1].address) {
            fail_always(unit.functions[i].name, "is out of console address order at", unit.functions[i].address);
        }
    }
}

void build_index(LoadedUnit &slot) {
    const KeshUnit &unit = *slot.unit;
    slot.console_end_max.resize(unit.global_count);
    uint64_t end_max = 0;
    slot.by_host.clear();
    for (size_t i = 0; i < unit.global_count; ++i) {
        const KeshUnitGlobal &g = unit.globals[i];
        end_max = std::max(end_max, console_end(g));
        slot.console_end_max[i] = end_max;
        if (g.host != nullptr && g.host_size > 0) {
            const auto start = reinterpret_cast<uintptr_t>(g.host);
            slot.by_host.push_back({start, start + g.host_size, i});
        }
    }
    std::sort(slot.by_host.begin(), slot.by_host.end(), [](const HostRange &a, const HostRange &b) {
        return a.start != b.start ? a.start < b.start : a.row < b.row;
    });
    slot.host_end_max.resize(slot.by_host.size());
    uintptr_t host_end = 0;
    for (size_t i = 0; i < slot.by_host.size(); ++i) {
        host_end = std::max(host_end, slot.by_host[i].end);
        slot.host_end_max[i] = host_end;
    }
    slot.by_code.clear();
    for (size_t i = 0; i < unit.function_count; ++i) {
        if (unit.functions[i].code != nullptr) {
            slot.by_code.push_back({reinterpret_cast<uintptr_t>(unit.functions[i].code), i});
        }
    }
    std::sort(slot.by_code.begin(), slot.by_code.end(), [](const CodeEntry &a, const CodeEntry &b) {
        return a.code != b.code ? a.code < b.code : a.row < b.row;
    });
}

// Rows whose console range holds `address`, in table order. first() gives the first such row; next(row)
// the following one (a row is passed over when it cannot serve a console-layout access).
class ConsoleRows {
public:
    ConsoleRows(const LoadedUnit &slot, uint32_t address) : slot_(slot), address_(address) {
        const KeshUnitGlobal *globals = slot.unit->globals;
        const KeshUnitGlobal *past = std::upper_bound(
            globals, globals + slot.unit->global_count, address,
            [](uint32_t a, const KeshUnitGlobal &g) { return a < g.address; });
        limit_ = static_cast<size_t>(past - globals);
    }

    size_t first() const {
        const auto &ends = slot_.console_end_max;
        const auto it = std::upper_bound(ends.begin(), ends.begin() + static_cast<ptrdiff_t>(limit_), uint64_t{address_});
        const size_t row = static_cast<size_t>(it - ends.begin());
        return row < limit_ ? row : kNone;
    }

    size_t next(size_t row) const {
        for (size_t i = row + 1; i < limit_; ++i) {
            if (console_end(slot_.unit->globals[i]) > address_) {
                return i;
            }
        }
        return kNone;
    }

private:
    const LoadedUnit &slot_;
    uint32_t address_;
    size_t limit_;  // rows before this one start at or below the address
};

// The first row in table order whose native object holds `host`, or kNone.
size_t find_host_row(const LoadedUnit &slot, uintptr_t host) {
    const auto &rows = slot.by_host;
    auto it = std::upper_bound(rows.begin(), rows.end(), host,
                               [](uintptr_t p, const HostRange &r) { return p < r.start; });
    size_t best = kNone;
    for (size_t i = static_cast<size_t>(it - rows.begin()); i-- > 0 && slot.host_end_max[i] > host;) {
        if (rows[i].end > host) {
            best = std::min(best, rows[i].row);
        }
    }
    return best;
}

const KeshUnitGlobal *global_holding(const LoadedUnit &slot, uintptr_t host) {
    const size_t row = find_host_row(slot, host);
    return row == kNone ? nullptr : &slot.unit->globals[row];
}

const KeshUnitFunction *find_function(const KeshUnit &unit, uint32_t address) {
    const KeshUnitFunction *end = unit.functions + unit.function_count;
    const KeshUnitFunction *it = std::lower_bound(
        unit.functions, end, address, [](const KeshUnitFunction &f, uint32_t a) { return f.address < a; });
    return it != end && it->address == address ? it : nullptr;
}

bool in_window(const LoadedUnit &slot, uint32_t address) {
    return slot.window != nullptr && address >= slot.unit->vram &&
           uint64_t{address} < uint64_t{slot.unit->vram} + slot.unit->image_size;
}

void decode_global(const KeshUnit &unit, const KeshUnitGlobal &g, const uint8_t *image) {
    const uint64_t image_end = uint64_t{unit.vram} + unit.image_size;
    KeshUnitDecodeContext context{&g};
    if (g.decode == nullptr || g.address >= image_end) {
        std::memset(g.host, 0, g.host_size);
    } else if (console_end(g) <= image_end) {
        g.decode(image + (g.address - unit.vram), &context);
    } else {
        if (!grow(s_padded, g.size)) {
            fail_always(g.name, "out of memory decoding the global at", g.address);
        }
        const auto present = static_cast<size_t>(image_end - g.address);
        std::memcpy(s_padded.bytes, image + (g.address - unit.vram), present);
        std::memset(s_padded.bytes + present, 0, g.size - present);
        g.decode(s_padded.bytes, &context);
    }
}

// Keeps every native word that the patch of the console bytes did not change: a lenient re-decode would
// otherwise replace pointers that do not encode (for example into a unit that is no longer loaded) with null.
void keep_untouched_words(uint8_t *host, const uint8_t *before, const uint8_t *unpatched, size_t size) {
    constexpr size_t kWord = sizeof(void *);
    for (size_t at = 0; at < size; at += kWord) {
        const size_t n = std::min(kWord, size - at);
        if (std::memcmp(host + at, unpatched + at, n) == 0) {
            std::memcpy(host + at, before + at, n);
        }
    }
}

// Writes console bytes into a converted global through its accessors; false when the scratch space ran out.
bool write_converted(const KeshUnitGlobal &g, uint32_t offset, const uint8_t *in, size_t count) {
    if (!grow(s_encoded, g.size) || !grow(s_encoded_before, g.size) || !grow(s_native_before, g.host_size) ||
        !grow(s_native_unpatched, g.host_size)) {
        if (!s_lenient) {
            fail_always("kesh_unit_write_ps1", "out of memory encoding the global at", g.address);
        }
        return false;
    }
    auto *host = static_cast<uint8_t *>(g.host);
    LenientScope lenient;
    g.encode(s_encoded_before.bytes);
    std::memcpy(s_encoded.bytes, s_encoded_before.bytes, g.size);
    std::memcpy(s_encoded.bytes + offset, in, count);
    if (std::memcmp(s_encoded.bytes, s_encoded_before.bytes, g.size) == 0) {
        return true;
    }
    std::memcpy(s_native_before.bytes, host, g.host_size);
    g.decode(s_encoded_before.bytes, nullptr);
    std::memcpy(s_native_unpatched.bytes, host, g.host_size);
    g.decode(s_encoded.bytes, nullptr);
    keep_untouched_words(host, s_native_before.bytes, s_native_unpatched.bytes, g.host_size);
    return true;
}

enum class Access { Read, Write };

bool serves(const KeshUnitGlobal &g, Access access) {
    if (g.plain) {
        return true;
    }
    return access == Access::Read ? g.encode != nullptr : g.encode != nullptr && g.decode != nullptr;
}

// The first global (slots in order, rows in table order) that holds `address` and can serve the access.
const KeshUnitGlobal *find_accessible(uint32_t address, Access access) {
    for (const LoadedUnit &slot : s_loaded) {
        if (slot.unit == nullptr) {
            continue;
        }
        ConsoleRows rows(slot, address);
        for (size_t row = rows.first(); row != kNone; row = rows.next(row)) {
            const KeshUnitGlobal &g = slot.unit->globals[row];
            if (serves(g, access)) {
                return &g;
            }
        }
    }
    return nullptr;
}

// Walks [address, address + size) row by row: `visit(row, offset in the row, bytes done, count)` handles the
// bytes one row can serve, and returns false to give up. Bytes no row serves are passed over, and make the
// result 0.
template <typename Visit>
int walk_rows(uint32_t address, uint32_t size, Access access, Visit visit) {
    int result = 1;
    uint32_t done = 0;
    while (done < size) {
        const uint32_t at = address + done;
        const KeshUnitGlobal *g = find_accessible(at, access);
        if (g == nullptr) {
            result = 0;
            ++done;
            continue;
        }
        const uint32_t offset = at - g->address;
        const uint32_t count = std::min(g->size - offset, size - done);
        if (!visit(*g, offset, done, count)) {
            return 0;
        }
        done += count;
    }
    return result;
}

}  // namespace

void kesh_unit_load(const KeshUnit *unit, const void *image, void *window) {
    check_description(*unit);
    for (LoadedUnit &slot : s_loaded) {
        if (slot.unit != nullptr && (slot.unit == unit || overlaps(*slot.unit, *unit))) {
            slot.unit = nullptr;
            slot.window = nullptr;
        }
    }
    LoadedUnit *free_slot = nullptr;
    for (LoadedUnit &slot : s_loaded) {
        if (slot.unit == nullptr) {
            free_slot = &slot;
            break;
        }
    }
    if (free_slot == nullptr) {
        fail_always(unit->name, "too many units loaded at once, loading at", unit->vram);
    }
    // Registered before decoding, so that pointers into the unit itself resolve while its globals decode.
    free_slot->unit = unit;
    free_slot->window = window;
    build_index(*free_slot);
    const auto *bytes = static_cast<const uint8_t *>(image);
    for (size_t i = 0; i < unit->global_count; ++i) {
        decode_global(*unit, unit->globals[i], bytes);
    }
}

int kesh_unit_is_loaded(const char *name) {
    for (const LoadedUnit &slot : s_loaded) {
        if (slot.unit != nullptr && std::strcmp(slot.unit->name, name) == 0) {
            return 1;
        }
    }
    return 0;
}

void *kesh_unit_host_address(uint32_t address, const char *where) {
    if (address == 0) {
        return nullptr;
    }
    for (const LoadedUnit &slot : s_loaded) {
        if (slot.unit == nullptr) {
            continue;
        }
        const size_t row = ConsoleRows(slot, address).first();
        if (row != kNone) {
            const KeshUnitGlobal &g = slot.unit->globals[row];
            const uint32_t offset = address - g.address;
            auto *host = static_cast<uint8_t *>(g.host);
            if (g.plain || offset == 0) {
                return host + offset;
            }
            if (g.ps1_stride != 0 && offset % g.ps1_stride == 0) {
                return host + offset / g.ps1_stride * g.host_stride;
            }
            if (!s_lenient) {
                kesh_native_diag("unit decode: %s: points %u bytes into %s, inside an element", where, offset, g.name);
            }
            refuse(where, "can't place", address);
            return nullptr;
        }
        if (in_window(slot, address)) {
            return static_cast<uint8_t *>(slot.window) + (address - slot.unit->vram);
        }
    }
    if (void *fixed = kesh_native_fixed_address(address)) {
        return fixed;
    }
    refuse(where, "no loaded unit has", address);
    return nullptr;
}

KeshUnitCode kesh_unit_host_code(uint32_t address, const char *where) {
    if (address == 0) {
        return nullptr;
    }
    for (const LoadedUnit &slot : s_loaded) {
        if (slot.unit == nullptr) {
            continue;
        }
        if (const KeshUnitFunction *f = find_function(*slot.unit, address)) {
            if (f->code == nullptr && !s_lenient) {
                kesh_native_diag("unit decode: %s: %s isn't built natively", where, f->name);
                refuse(where, "no code for", address);
            }
            return f->code;
        }
    }
    refuse(where, "no loaded unit has a function at", address);
    return nullptr;
}

uint32_t kesh_unit_ps1_address(const void *host) {
    const auto p = reinterpret_cast<uintptr_t>(host);
    for (const LoadedUnit &slot : s_loaded) {
        if (slot.unit == nullptr) {
            continue;
        }
        if (const KeshUnitGlobal *row = global_holding(slot, p)) {
            const KeshUnitGlobal &g = *row;
            const size_t offset = p - reinterpret_cast<uintptr_t>(g.host);
            if (g.plain) {
                return g.address + static_cast<uint32_t>(offset);
            }
            if (offset == 0) {
                return g.address;
            }
            if (g.host_stride != 0 && offset % g.host_stride == 0) {
                return g.address + static_cast<uint32_t>(offset / g.host_stride * g.ps1_stride);
            }
            return 0;
        }
        const auto window = reinterpret_cast<uintptr_t>(slot.window);
        if (slot.window != nullptr && p >= window && p - window < slot.unit->image_size) {
            return slot.unit->vram + static_cast<uint32_t>(p - window);
        }
    }
    return 0;
}

uint32_t kesh_unit_ps1_pointer(const void *host, const char *where) {
    if (host == nullptr) {
        return 0;
    }
    if (const uint32_t address = kesh_unit_ps1_address(host)) {
        return address;
    }
    const uint32_t fixed = kesh_native_fixed_ps1_address(host);
    if (fixed != 0 || s_lenient) {
        return fixed;
    }
    kesh_native_diag("unit decode: %s: %p isn't in a loaded unit", where, host);
    stop();
}

uint32_t kesh_unit_ps1_code_address(KeshUnitCode code, const char *where) {
    if (code == nullptr) {
        return 0;
    }
    const auto key = reinterpret_cast<uintptr_t>(code);
    for (const LoadedUnit &slot : s_loaded) {
        if (slot.unit == nullptr) {
            continue;
        }
        const auto it = std::lower_bound(slot.by_code.begin(), slot.by_code.end(), key,
                                         [](const CodeEntry &e, uintptr_t k) { return e.code < k; });
        if (it != slot.by_code.end() && it->code == key) {
            return slot.unit->functions[it->row].address;
        }
    }
    if (s_lenient) {
        return 0;
    }
    kesh_native_diag("unit decode: %s: %p isn't a function of a loaded unit", where, reinterpret_cast<void *>(code));
    stop();
}

size_t kesh_unit_host_bytes_left(const void *host) {
    const auto p = reinterpret_cast<uintptr_t>(host);
    for (const LoadedUnit &slot : s_loaded) {
        if (slot.unit == nullptr) {
            continue;
        }
        if (const KeshUnitGlobal *g = global_holding(slot, p)) {
            return reinterpret_cast<uintptr_t>(g->host) + g->host_size - p;
        }
    }
    // A place in an image window that no native object holds: what is left of the image.
    for (const LoadedUnit &slot : s_loaded) {
        const auto window = reinterpret_cast<uintptr_t>(slot.window);
        if (slot.unit != nullptr && slot.window != nullptr && p >= window && p - window < slot.unit->image_size) {
            return window + slot.unit->image_size - p;
        }
    }
    return 0;
}

void *kesh_unit_decode_pointer(KeshUnitDecodeContext *, uint32_t address, const char *where) {
    return kesh_unit_host_address(address, where);
}

KeshUnitCode kesh_unit_decode_code(KeshUnitDecodeContext *, uint32_t address, const char *where) {
    return kesh_unit_host_code(address, where);
}

KeshUnitCode kesh_unit_decode_family_code(KeshUnitDecodeContext *context, uint32_t address, const uint32_t *family,
                                          size_t count, const char *family_name, const char *where) {
    if (address == 0) {
        return nullptr;
    }
    if (!std::binary_search(family, family + count, address)) {
        kesh_native_diag("unit decode: %s: 0x%08X isn't one of the %s functions, so the entry is refused", where,
                         address, family_name);
        return nullptr;
    }
    return kesh_unit_decode_code(context, address, where);
}

void kesh_unit_expect_zero(const uint8_t *bytes, uint32_t size, const char *name) {
    for (uint32_t i = 0; i < size; ++i) {
        if (bytes[i] != 0) {
            if (s_lenient) {
                return;
            }
            kesh_native_diag("unit decode: %s is listed as run-time state, but its byte %u in the file is 0x%02X",
                             name, i, bytes[i]);
            refuse();
        }
    }
}

void kesh_unit_decode_lenient(KeshUnitElementConverter decoder, const void *source, void *destination) {
    LenientScope lenient;
    decoder(source, destination);
}

void kesh_unit_encode_lenient(KeshUnitElementConverter encoder, const void *source, void *destination) {
    LenientScope lenient;
    encoder(source, destination);
}

int kesh_unit_read_ps1(uint32_t address, void *out, uint32_t size) {
    auto *bytes = static_cast<uint8_t *>(out);
    std::memset(bytes, 0, size);
    return walk_rows(address, size, Access::Read, [&](const KeshUnitGlobal &g, uint32_t offset, uint32_t done, uint32_t count) {
        if (g.plain) {
            std::memcpy(bytes + done, static_cast<const uint8_t *>(g.host) + offset, count);
            return true;
        }
        if (!grow(s_encoded, g.size)) {
            if (!s_lenient) {
                fail_always("kesh_unit_read_ps1", "out of memory encoding the global at", g.address);
            }
            return false;
        }
        // Bytes that the encoder leaves alone (reserved members) read as zero, not as an older global's.
        std::memset(s_encoded.bytes, 0, g.size);
        {
            LenientScope lenient;
            g.encode(s_encoded.bytes);
        }
        std::memcpy(bytes + done, s_encoded.bytes + offset, count);
        return true;
    });
}

int kesh_unit_write_ps1(uint32_t address, const void *in, uint32_t size) {
    const auto *bytes = static_cast<const uint8_t *>(in);
    return walk_rows(address, size, Access::Write, [&](const KeshUnitGlobal &g, uint32_t offset, uint32_t done, uint32_t count) {
        if (g.plain) {
            std::memcpy(static_cast<uint8_t *>(g.host) + offset, bytes + done, count);
            return true;
        }
        return write_converted(g, offset, bytes + done, count);
    });
}

void kesh_unit_set_refusal_stop(void (*stop)()) { s_refusal_stop = stop; }
