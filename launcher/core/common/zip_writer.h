#pragma once
// A ZIP archive built in memory from named byte strings: how a bug report packs a game run's files.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kesh::launcher {

class ZipWriter {
public:
    // Returns the raw deflate form (no zlib or gzip wrapper) of an entry's bytes, or nothing to store
    // them as they are.
    using Compressor = std::function<std::optional<std::string>(std::string_view data)>;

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

    // Without a compressor every entry is stored.
    explicit ZipWriter(Compressor compressor = {});

    // Appends one entry; `modified` is in seconds since 1970 and is written in local time. Without
    // ZIP64 the archive holds at most 65,534 entries, names up to 65,535 bytes and stays below 4 GiB:
    // an entry that does not fit is refused with a message in `*error` (when not null) and the
    // writer is left as it was.
    bool add(std::string_view name, std::string_view data, std::int64_t modified, std::string *error = nullptr);

    // The whole archive: the entries, the central directory and the end record. The writer is not
    // changed, so later entries appear in the next result.
    std::string finish() const;

    // The CRC-32 of ZIP and zlib; 0 for no bytes.
    static std::uint32_t crc32(std::string_view data);

private:
    Compressor compressor_;
    std::string body_;
    std::vector<Entry> entries_;
    std::uint64_t directory_bytes_ = 0;  // size of the central directory finish() will write
};

}  // namespace kesh::launcher
