#pragma once
// A ZIP archive written to a stream as its entries come: how a bug report packs a game run's files.
// An entry's bytes may come in pieces of any size and are never all held at once; a long entry is
// deflated in blocks on several threads, so packing keeps pace with reading.

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

namespace kesh::launcher {

class ZipWriter {
public:
    // What the central directory repeats for each entry.
    struct Entry {
        std::string name;  // UTF-8 with '/' separators, as the caller gave it
        std::uint32_t crc = 0;
        std::uint32_t compressed_size = 0;
        std::uint32_t size = 0;
        std::uint16_t method = 0;  // kStored or kDeflated
        std::uint16_t dos_time = 0;
        std::uint16_t dos_date = 0;
        std::uint32_t offset = 0;  // of the entry's local header
    };
    static constexpr std::uint16_t kStored = 0;
    static constexpr std::uint16_t kDeflated = 8;

    // Without ZIP64 an archive stays below 4 GiB, holds at most 65,534 entries and names of at most
    // 65,535 bytes: readers take an all-ones count, size or offset as a pointer to ZIP64 records.
    static constexpr std::uint64_t max_archive_bytes = 0xFFFFFFFE;
    static constexpr std::uint64_t max_entries = 0xFFFE;
    static constexpr std::uint64_t max_name_bytes = 0xFFFF;
    static constexpr std::uint64_t end_record_bytes = 22;

    // Entries are deflated in blocks of this size, each on a thread of its own. An entry no longer than
    // one block is kept deflated only when that is shorter than its data; a longer one is deflated when
    // its first block deflates shorter, and stored otherwise, so that pictures, dumps and other
    // compressed data cost no compression time.
    static constexpr std::size_t block_bytes = std::size_t{1} << 20;

    // Writes to `out` from its start; `out` must allow stepping back, since an entry's header is
    // completed once its data has been written. `level` is zlib's, 1 (fastest) to 9 (smallest); 0
    // stores every entry.
    ZipWriter(std::ostream &out, int level);
    ~ZipWriter();
    ZipWriter(const ZipWriter &) = delete;
    ZipWriter &operator=(const ZipWriter &) = delete;

    // The most that an entry with a name of `name_bytes` and `data_bytes` of data adds to the archive,
    // its central directory record included: what a caller counts to keep the archive below 4 GiB.
    static std::uint64_t entry_bound(std::uint64_t name_bytes, std::uint64_t data_bytes);

    // Starts an entry of at most `most_bytes` bytes; `modified` is in seconds since 1970 and is written
    // in local time. An entry whose name is too long, one more than the archive can hold, or one that
    // could take the archive to 4 GiB is refused with a message in `*error` (when not null), and the
    // archive is left as it was.
    bool begin(std::string_view name, std::int64_t modified, std::uint64_t most_bytes, std::string *error = nullptr);
    // The next bytes of the entry begun. More than its `most_bytes` in all spoils the archive.
    void write(std::string_view piece);
    // Completes the entry begun.
    void end();
    // One whole entry: `begin`, `write` and `end`.
    bool add(std::string_view name, std::string_view data, std::int64_t modified, std::string *error = nullptr);

    // Writes the central directory and the end record and flushes the stream. False when any write to
    // the stream failed, or an entry was left open or spoilt: the archive is then not whole.
    bool finish();

    // The archive's length so far: after `finish`, its whole size.
    std::uint64_t size() const;

    // The CRC-32 of ZIP and zlib; 0 for no bytes.
    static std::uint32_t crc32(std::string_view data);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace kesh::launcher
