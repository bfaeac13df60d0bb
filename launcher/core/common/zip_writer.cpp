#include "launcher/core/common/zip_writer.h"

#include <zlib.h>

#include <algorithm>
#include <ctime>
#include <deque>
#include <future>
#include <new>
#include <optional>
#include <ostream>
#include <system_error>
#include <thread>
#include <vector>

namespace kesh::launcher {

namespace {

constexpr std::uint32_t kLocalHeaderSignature = 0x04034B50;
constexpr std::uint32_t kCentralHeaderSignature = 0x02014B50;
constexpr std::uint32_t kEndRecordSignature = 0x06054B50;
constexpr std::uint16_t kVersion = 20;  // 2.0: deflate, folders
// Made by an NTFS host, version 2.0. Info-ZIP's unzip reads the names of archives made on an MS-DOS
// host as the old DOS code page even when bit 11 marks them UTF-8, and a Unix host would make it
// take the zero external attributes as file mode 0000; for NTFS it honours both.
constexpr std::uint16_t kVersionMadeBy = (11 << 8) | kVersion;
constexpr std::uint16_t kUtf8NamesFlag = 0x0800;  // general purpose bit 11
constexpr std::uint64_t kLocalHeaderBytes = 30;
constexpr std::uint64_t kCentralHeaderBytes = 46;
constexpr std::uint64_t kLocalCrcOffset = 14;  // the CRC and the two sizes, filled in once known

constexpr int kRawDeflate = -15;  // zlib's window bits for deflate data without a wrapper
constexpr int kMemoryLevel = 8;
// All that deflate can reach back, so all of the bytes before a block that its compressor needs.
constexpr std::size_t kWindowBytes = 32 * 1024;
// Blocks deflated at once: each holds its data, its output and a compressor, about 2.5 MiB in all.
constexpr unsigned kMostThreads = 16;

void put16(std::string &out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

void put32(std::string &out, std::uint32_t v) {
    put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
    put16(out, static_cast<std::uint16_t>(v >> 16));
}

std::uint32_t crc_update(std::uint32_t crc, std::string_view data) {
    // zlib takes at most 4 GiB a call.
    while (!data.empty()) {
        const std::size_t piece = std::min<std::size_t>(data.size(), 0x40000000);
        crc = static_cast<std::uint32_t>(::crc32(crc, reinterpret_cast<const Bytef *>(data.data()), static_cast<uInt>(piece)));
        data.remove_prefix(piece);
    }
    return crc;
}

struct DosTime {
    std::uint16_t time = 0;
    std::uint16_t date = 0;
};

// The DOS form counts years from 1980 and seconds in pairs; earlier times become 1980-01-01 00:00.
DosTime dos_time(std::int64_t modified) {
    std::tm local{};
    const std::time_t seconds = static_cast<std::time_t>(modified);
    if (localtime_r(&seconds, &local) == nullptr || local.tm_year + 1900 < 1980) {
        local = std::tm{};
        local.tm_year = 80;
        local.tm_mon = 0;
        local.tm_mday = 1;
    }
    DosTime t;
    t.time = static_cast<std::uint16_t>(local.tm_hour * 2048 + local.tm_min * 32 + local.tm_sec / 2);
    t.date = static_cast<std::uint16_t>((local.tm_year + 1900 - 1980) * 512 + (local.tm_mon + 1) * 32 + local.tm_mday);
    return t;
}

// The fields from "version needed" to the extra field's length, which both headers of an entry
// hold alike.
void put_shared_fields(std::string &out, const ZipWriter::Entry &entry) {
    put16(out, kVersion);
    put16(out, kUtf8NamesFlag);
    put16(out, entry.method);
    put16(out, entry.dos_time);
    put16(out, entry.dos_date);
    put32(out, entry.crc);
    put32(out, entry.compressed_size);
    put32(out, entry.size);
    put16(out, static_cast<std::uint16_t>(entry.name.size()));
    put16(out, 0);  // extra field
}

bool refuse(std::string *error, std::string message) {
    if (error != nullptr) {
        *error = std::move(message);
    }
    return false;
}

struct Deflated {
    std::string data;
    std::string input;  // handed back, so that its buffer serves again
    std::uint32_t crc = 0;  // of the input
};

// `input` as raw deflate data in `output` (whose buffer is reused), its compressor primed with
// `dictionary`, the bytes just before it. Without `last` the data ends on a byte boundary with the
// stream left open, so that the next block's data follows on and the blocks together make one stream.
Deflated deflate_block(int level, const std::string &dictionary, std::string input, std::string output, bool last) {
    Deflated out;
    out.crc = crc_update(0, input);
    z_stream z{};
    if (deflateInit2(&z, level, Z_DEFLATED, kRawDeflate, kMemoryLevel, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::bad_alloc();
    }
    if (!dictionary.empty()) {
        deflateSetDictionary(&z, reinterpret_cast<const Bytef *>(dictionary.data()), static_cast<uInt>(dictionary.size()));
    }
    // The bound leaves out the few bytes of a flush's empty block.
    out.data = std::move(output);
    out.data.resize(deflateBound(&z, static_cast<uLong>(input.size())) + 16);
    z.next_in = reinterpret_cast<Bytef *>(input.data());
    z.avail_in = static_cast<uInt>(input.size());
    for (;;) {
        z.next_out = reinterpret_cast<Bytef *>(out.data.data() + z.total_out);
        z.avail_out = static_cast<uInt>(out.data.size() - z.total_out);
        const int status = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
        if (last ? status == Z_STREAM_END : z.avail_out > 0) {
            break;
        }
        out.data.resize(out.data.size() * 2);
    }
    out.data.resize(z.total_out);
    deflateEnd(&z);
    out.input = std::move(input);
    return out;
}

// A block on its own thread.
struct Job {
    std::thread thread;
    std::future<Deflated> result;
};

}  // namespace

struct ZipWriter::State {
    State(std::ostream &stream, int compression)
        : out(stream),
          level(compression),
          max_jobs(std::clamp(std::thread::hardware_concurrency(), 1u, kMostThreads)) {}
    ~State() {
        for (Job &job : jobs) {
            if (job.thread.joinable()) {
                job.thread.join();
            }
        }
    }

    void put(std::string_view bytes);
    void start(std::uint16_t method);
    void choose_for_long_entry();
    void take(std::string_view piece);
    void deflate_next(std::string input, bool last);
    void collect_oldest();
    void finish_entry();
    std::string spare_buffer();

    std::ostream &out;
    const int level;
    const std::size_t max_jobs;
    bool spoilt = false;
    std::uint64_t position = 0;  // the archive's length so far
    std::vector<Entry> entries;
    std::uint64_t directory_bytes = 0;  // size of the central directory finish() will write

    // The entry begun.
    bool open = false;
    Entry entry;
    std::uint64_t most = 0;       // bytes it may have
    std::uint64_t size = 0;       // bytes given so far
    std::uint64_t written = 0;    // data bytes written so far
    bool started = false;         // its method is chosen and its local header written
    std::string block;            // given, not yet written or handed to a job
    std::string dictionary;       // the end of the block handed out last
    std::uint32_t crc = 0;        // of the bytes written or collected
    std::deque<Job> jobs;         // blocks being deflated, oldest first
    // Buffers of blocks written, kept for the next ones: fresh memory costs a page fault every few
    // kilobytes, more than deflating at the fastest levels.
    std::vector<std::string> spare;
};

std::string ZipWriter::State::spare_buffer() {
    if (spare.empty()) {
        return {};
    }
    std::string buffer = std::move(spare.back());
    spare.pop_back();
    buffer.clear();
    return buffer;
}

void ZipWriter::State::put(std::string_view bytes) {
    if (spoilt) {
        return;
    }
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    position += bytes.size();
    spoilt = !out;
}

// Writes the local header; a long entry's CRC and sizes are still 0 here and filled in at its end.
void ZipWriter::State::start(std::uint16_t method) {
    entry.method = method;
    entry.offset = static_cast<std::uint32_t>(position);
    std::string header;
    put32(header, kLocalHeaderSignature);
    put_shared_fields(header, entry);
    header.append(entry.name);
    put(header);
    started = true;
}

// The first block of an entry that goes on past it decides how the whole entry is written.
void ZipWriter::State::choose_for_long_entry() {
    std::optional<Deflated> first;
    if (level > 0) {
        first = deflate_block(level, {}, std::move(block), spare_buffer(), false);
        block = std::move(first->input);
    }
    if (first && first->data.size() < block.size()) {
        start(kDeflated);
        put(first->data);
        written += first->data.size();
        crc = first->crc;
        dictionary = block.substr(block.size() - kWindowBytes);
        spare.push_back(std::move(first->data));
    } else {
        start(kStored);
        put(block);
        written += block.size();
        crc = crc_update(0, block);
    }
    block.clear();
}

void ZipWriter::State::take(std::string_view piece) {
    while (!piece.empty()) {
        // A full block is handed on only once more bytes come, so that the last block ends the stream.
        if (block.size() == block_bytes) {
            if (!started) {
                choose_for_long_entry();
            } else {
                deflate_next(std::move(block), false);
                block = spare_buffer();
            }
        }
        if (started && entry.method == kStored) {
            crc = crc_update(crc, piece);
            put(piece);
            written += piece.size();
            return;
        }
        if (block.capacity() < block_bytes) {
            block.reserve(block_bytes);
        }
        const std::size_t taken = std::min(block_bytes - block.size(), piece.size());
        block.append(piece.substr(0, taken));
        piece.remove_prefix(taken);
    }
}

void ZipWriter::State::deflate_next(std::string input, bool last) {
    if (jobs.size() >= max_jobs) {
        collect_oldest();
    }
    std::string before = std::move(dictionary);
    dictionary = input.substr(input.size() > kWindowBytes ? input.size() - kWindowBytes : 0);
    auto task = std::make_shared<std::packaged_task<Deflated()>>(
        [compression = level, before = std::move(before), input = std::move(input), output = spare_buffer(),
         last]() mutable { return deflate_block(compression, before, std::move(input), std::move(output), last); });
    Job job;
    job.result = task->get_future();
    try {
        job.thread = std::thread([task] { (*task)(); });
    } catch (const std::system_error &) {
        (*task)();  // no thread to be had: deflated here instead
    }
    jobs.push_back(std::move(job));
}

void ZipWriter::State::collect_oldest() {
    Job job = std::move(jobs.front());
    jobs.pop_front();
    if (job.thread.joinable()) {
        job.thread.join();
    }
    Deflated block_out = job.result.get();
    put(block_out.data);
    written += block_out.data.size();
    crc = static_cast<std::uint32_t>(crc32_combine(crc, block_out.crc, static_cast<z_off_t>(block_out.input.size())));
    if (spare.size() < 2 * max_jobs + 2) {
        spare.push_back(std::move(block_out.data));
        spare.push_back(std::move(block_out.input));
    }
}

void ZipWriter::State::finish_entry() {
    if (!started) {
        // All of it is in the one block: kept deflated only when that is shorter.
        std::optional<Deflated> deflated;
        if (level > 0 && !block.empty()) {
            deflated = deflate_block(level, {}, std::move(block), spare_buffer(), true);
            block = std::move(deflated->input);
        }
        entry.crc = crc_update(0, block);
        entry.size = static_cast<std::uint32_t>(block.size());
        const bool shorter = deflated && deflated->data.size() < block.size();
        const std::string &data = shorter ? deflated->data : block;
        entry.compressed_size = static_cast<std::uint32_t>(data.size());
        start(shorter ? kDeflated : kStored);
        put(data);
    } else {
        if (entry.method == kDeflated) {
            deflate_next(std::move(block), true);
            while (!jobs.empty()) {
                collect_oldest();
            }
        }
        entry.crc = crc;
        entry.size = static_cast<std::uint32_t>(size);
        entry.compressed_size = static_cast<std::uint32_t>(written);
        if (!spoilt) {
            std::string fields;
            put32(fields, entry.crc);
            put32(fields, entry.compressed_size);
            put32(fields, entry.size);
            out.seekp(static_cast<std::streamoff>(entry.offset + kLocalCrcOffset));
            out.write(fields.data(), static_cast<std::streamsize>(fields.size()));
            out.seekp(static_cast<std::streamoff>(position));
            spoilt = !out;
        }
    }
    directory_bytes += kCentralHeaderBytes + entry.name.size();
    entries.push_back(std::move(entry));
    entry = Entry{};
    block.clear();
    dictionary.clear();
    open = false;
}

ZipWriter::ZipWriter(std::ostream &out, int level) : state_(std::make_unique<State>(out, level)) {}

ZipWriter::~ZipWriter() = default;

std::uint64_t ZipWriter::entry_bound(std::uint64_t name_bytes, std::uint64_t data_bytes) {
    // Deflate's worst case is about 1/4096 more than the data plus a few bytes a block (zlib's own bound);
    // counted twice over to be safe.
    const std::uint64_t blocks = data_bytes / block_bytes + 1;
    const std::uint64_t data = data_bytes + data_bytes / 2048 + 64 * blocks;
    return kLocalHeaderBytes + kCentralHeaderBytes + 2 * name_bytes + data;
}

std::uint32_t ZipWriter::crc32(std::string_view data) { return crc_update(0, data); }

std::uint64_t ZipWriter::size() const { return state_->position; }

bool ZipWriter::begin(std::string_view name, std::int64_t modified, std::uint64_t most_bytes, std::string *error) {
    State &s = *state_;
    if (name.size() > max_name_bytes) {
        return refuse(error, "cannot add an entry whose name is longer than " + std::to_string(max_name_bytes) +
                                 " bytes");
    }
    const auto refused = [&](const std::string &why) {
        return refuse(error, "cannot add " + std::string(name) + ": " + why);
    };
    if (s.open) {
        return refused("another entry is still being written");
    }
    if (s.entries.size() >= max_entries) {
        return refused("a ZIP archive holds at most " + std::to_string(max_entries) + " entries");
    }
    if (most_bytes > max_archive_bytes ||
        s.position + s.directory_bytes + entry_bound(name.size(), most_bytes) + end_record_bytes > max_archive_bytes) {
        return refused("the archive would reach 4 GiB");
    }
    s.open = true;
    s.entry = Entry{};
    s.entry.name = std::string(name);
    const DosTime time = dos_time(modified);
    s.entry.dos_time = time.time;
    s.entry.dos_date = time.date;
    s.most = most_bytes;
    s.size = 0;
    s.written = 0;
    s.started = false;
    s.crc = 0;
    return true;
}

void ZipWriter::write(std::string_view piece) {
    State &s = *state_;
    if (!s.open || s.spoilt) {
        return;
    }
    s.size += piece.size();
    if (s.size > s.most) {
        s.spoilt = true;
        return;
    }
    s.take(piece);
}

void ZipWriter::end() {
    if (state_->open) {
        state_->finish_entry();
    }
}

bool ZipWriter::add(std::string_view name, std::string_view data, std::int64_t modified, std::string *error) {
    if (!begin(name, modified, data.size(), error)) {
        return false;
    }
    write(data);
    end();
    return true;
}

bool ZipWriter::finish() {
    State &s = *state_;
    if (s.open) {
        s.spoilt = true;
    }
    std::string tail;
    tail.reserve(s.directory_bytes + end_record_bytes);
    const std::uint64_t directory_offset = s.position;
    for (const Entry &entry : s.entries) {
        put32(tail, kCentralHeaderSignature);
        put16(tail, kVersionMadeBy);
        put_shared_fields(tail, entry);
        put16(tail, 0);  // comment
        put16(tail, 0);  // disk number start
        put16(tail, 0);  // internal attributes
        put32(tail, 0);  // external attributes
        put32(tail, entry.offset);
        tail.append(entry.name);
    }
    put32(tail, kEndRecordSignature);
    put16(tail, 0);  // this disk
    put16(tail, 0);  // disk of the central directory
    put16(tail, static_cast<std::uint16_t>(s.entries.size()));
    put16(tail, static_cast<std::uint16_t>(s.entries.size()));
    put32(tail, static_cast<std::uint32_t>(s.directory_bytes));
    put32(tail, static_cast<std::uint32_t>(directory_offset));
    put16(tail, 0);  // comment
    s.put(tail);
    if (!s.spoilt) {
        s.out.flush();
        s.spoilt = !s.out;
    }
    return !s.spoilt;
}

}  // namespace kesh::launcher
