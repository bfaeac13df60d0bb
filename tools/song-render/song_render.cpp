// song-render --disc DIR (--song FILE | --stream buffer|one-shot|ring PROGRAM) [--bank FILE]...
//             [--bank-slot N FILE]... [--effects FILE] [--seconds S] [--at SECONDS COMMAND]...
//             [--registers FILE] OUT.wav
//
// DIR holds the disc's resident program, whose image gives the driver its tables. Banks go to their own
// places, or with --bank-slot to bank slot N. --stream plays a streamed program (its 64-byte head, then its
// samples) from the start: as a buffer stream, as a one-shot at bank slot 0's sound memory, or fed block by
// block through a ring of four blocks, each carrying 2,048 bytes of the program's samples. A command is its
// name and arguments joined by commas: play-effect,ID[,TAG,PAN,VOLUME], fade-song,TICKS,VOLUME, stop, pause,
// resume, and for the stream stop-stream, stream-volume,VOLUME (0-127), stream-pan,PAN (0-255). The WAV is
// 16-bit stereo at 44,100 Hz; the register file has one line a committed write: the driver ticks run before
// it, the register offset and the value, in hexadecimal.
#include <algorithm>
#include <cstring>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/src/main/audio/tesk_commands.h"
#include "game/src/main/audio/tesk_driver.h"
#include "game/src/main/audio/tesk_state.h"
#include "psrt/audio.h"
#include "psrt/spu.h"
#include "src/audio/driver_lock.h"
#include "src/audio/spu_shadow.h"
#include "src/audio/tesk_host.h"
#include "src/audio/volume.h"

namespace {

constexpr int kSampleRate = 44100;
constexpr int kFramesAPull = 256;
constexpr double kMostSeconds = 24000;

struct Options {
    std::string disc;
    std::string song;
    std::string stream_kind;
    std::string stream;
    std::vector<std::string> banks;
    std::vector<std::pair<int, std::string>> slot_banks;
    std::string effects;
    std::string registers;
    std::string out;
    double seconds = 10;
    std::multimap<double, std::vector<std::string>> commands;
};

int usage(const char *why) {
    std::fprintf(stderr, "song-render: %s\n", why);
    std::fprintf(stderr,
                 "usage: song-render --disc DIR (--song FILE | --stream buffer|one-shot|ring PROGRAM) [--bank FILE]...\n"
                 "                   [--bank-slot N FILE]... [--effects FILE] [--seconds S]\n"
                 "                   [--at SECONDS COMMAND[,ARG]...]... [--registers FILE] OUT.wav\n");
    return 2;
}

bool is_option(const std::string &word) { return word.size() > 2 && word.compare(0, 2, "--") == 0; }

bool number(const std::string &text, double &out) {
    char *end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && end != nullptr && *end == '\0';
}

int32_t integer(const std::string &text) { return static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 0)); }

// Null with a message on a bad command line.
const char *parse(int argc, char **argv, Options &o) {
    std::vector<std::string> a(argv + 1, argv + argc);
    for (size_t i = 0; i < a.size(); ++i) {
        const std::string &w = a[i];
        auto value = [&](std::string &into) {
            if (i + 1 >= a.size()) {
                return false;
            }
            into = a[++i];
            return true;
        };
        std::string text;
        if (w == "--disc") {
            if (!value(o.disc)) return "--disc needs a folder";
        } else if (w == "--song") {
            if (!value(o.song)) return "--song needs a file";
        } else if (w == "--stream") {
            if (!value(o.stream_kind) || !value(o.stream)) return "--stream needs a kind and a file";
            if (o.stream_kind != "buffer" && o.stream_kind != "one-shot" && o.stream_kind != "ring")
                return "--stream takes buffer, one-shot or ring";
        } else if (w == "--bank") {
            if (!value(text)) return "--bank needs a file";
            o.banks.push_back(text);
        } else if (w == "--bank-slot") {
            std::string file;
            if (!value(text) || !value(file)) return "--bank-slot needs a slot and a file";
            o.slot_banks.emplace_back(integer(text), file);
        } else if (w == "--effects") {
            if (!value(o.effects)) return "--effects needs a file";
        } else if (w == "--registers") {
            if (!value(o.registers)) return "--registers needs a file";
        } else if (w == "--seconds") {
            // A WAV's sizes are 32-bit: 24,000 seconds of 16-bit stereo is the most a file holds.
            if (!value(text) || !number(text, o.seconds) || !(o.seconds > 0 && o.seconds <= kMostSeconds))
                return "--seconds needs a positive number of at most 24000";
        } else if (w == "--at") {
            double at = 0;
            std::string command;
            if (!value(text) || !number(text, at) || at < 0 || !value(command)) return "--at needs a time and a command";
            std::vector<std::string> words;
            for (size_t from = 0;;) {
                const size_t comma = command.find(',', from);
                words.push_back(command.substr(from, comma - from));
                if (comma == std::string::npos) break;
                from = comma + 1;
            }
            o.commands.emplace(at, words);
        } else if (is_option(w)) {
            return "unknown option";
        } else if (o.out.empty()) {
            o.out = w;
        } else {
            return "one output file";
        }
    }
    if (o.disc.empty() || (o.song.empty() && o.stream.empty()) || o.out.empty()) {
        return "--disc, --song or --stream, and the output file are needed";
    }
    return nullptr;
}

bool read_file(const std::string &path, std::vector<uint8_t> &out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

FILE *s_registers = nullptr;

void write_and_log(unsigned offset, uint16_t value) {
    std::fprintf(s_registers, "%u %03X %04X\n", kesh_native_tesk_tick_count(), offset, value);
    Psrt_SpuWrite(offset, value);
}

// The driver started by the host's own start, on the virtual clock, so that no output device pulls frames:
// this program pulls them itself, and each mixed frame advances root counter 2, which ticks the driver.
bool start_driver(const std::string &disc) {
    Psrt_AudioSetVirtualClock(1);
    if (kesh_native_tesk_initialize(disc.c_str()) != 0) {
        return false;
    }
    kesh_native_audio_category_set(KESH_AUDIO_MUSIC, 100, false);
    kesh_native_audio_category_set(KESH_AUDIO_SFX, 100, false);
    return true;
}

bool known(const std::vector<std::string> &w) {
    return (w[0] == "play-effect" && w.size() >= 2) || (w[0] == "fade-song" && w.size() >= 3) || w[0] == "stop" ||
           w[0] == "pause" || w[0] == "resume" || w[0] == "stop-stream" || (w[0] == "stream-volume" && w.size() >= 2) ||
           (w[0] == "stream-pan" && w.size() >= 2);
}

void run(const std::vector<std::string> &w) {
    const auto arg = [&w](size_t i, int32_t fallback) { return i < w.size() ? integer(w[i]) : fallback; };
    if (w[0] == "play-effect") {
        tesk_play_sfx(arg(1, 0), arg(2, 0), arg(3, 0x80), arg(4, 0x7F));
    } else if (w[0] == "fade-song") {
        tesk_fade_song_volume(0, arg(1, 1), arg(2, 0));
    } else if (w[0] == "stop") {
        tesk_stop_all_songs();
    } else if (w[0] == "pause") {
        tesk_pause_audio(TESK_AUDIO_ALL);
    } else if (w[0] == "resume") {
        tesk_resume_audio(TESK_AUDIO_ALL);
    } else if (w[0] == "stop-stream") {
        tesk_stop_xa();
    } else if (w[0] == "stream-volume") {
        tesk_set_xa_volume(arg(1, 0x7F));
    } else if (w[0] == "stream-pan") {
        tesk_set_xa_pan(arg(1, 0x80));
    }
}

// The game's side of a ring stream: the program's samples cut into blocks of 2,048 bytes, each written into
// the next free block of a ring of four (the block's head with the stream's size and the block's end as its
// position, then the samples, and the same bytes again for the second voice as far as the block holds them)
// once the driver has moved the block that was there into sound memory.
class RingFeeder {
public:
    static constexpr uint32_t kBlocks = 4;
    static constexpr uint32_t kBlockBytes = 4096;
    static constexpr uint32_t kHead = 128;
    static constexpr uint32_t kSamples = 208;
    static constexpr uint32_t kChunk = 2048;

    explicit RingFeeder(const std::vector<uint8_t> &program) : program_(program), ring_(kBlocks * kBlockBytes) {
        std::memcpy(&head_, program.data(), sizeof head_);
        const size_t have = program.size() - sizeof head_;
        size_ = static_cast<uint32_t>(std::min<size_t>(head_.sample_size, have));
        chunks_ = (size_ + kChunk - 1) / kChunk;
    }

    bool start() { return tesk_start_xa_stream(ring_.data(), static_cast<int32_t>(ring_.size())) == 0; }

    // Fills every block the driver has moved on from.
    void feed() {
        kesh_native_tesk_data_lock();
        const auto uploaded = static_cast<uint32_t>(g_tesk_xa_tracker.uploaded_blocks);
        kesh_native_tesk_data_unlock();
        while (next_ < chunks_ && next_ - uploaded < kBlocks) {
            fill(next_ % kBlocks, next_);
            tesk_xa_advance_frame();
            ++next_;
        }
    }

private:
    void fill(uint32_t block, uint32_t chunk) {
        uint8_t *at = ring_.data() + block * kBlockBytes;
        std::memset(at, 0, kBlockBytes);
        TeskXaProgramHeader head = head_;
        head.sample_size = size_;
        head.spu_addr = std::min(size_, (chunk + 1) * kChunk);
        head.fade_in_ticks = 0;
        std::memcpy(at + kHead, &head, sizeof head);
        const uint32_t from = chunk * kChunk;
        const uint32_t count = std::min(kChunk, size_ - from);
        const uint8_t *samples = program_.data() + sizeof head_ + from;
        std::memcpy(at + kSamples, samples, count);
        std::memcpy(at + kSamples + kChunk, samples, std::min(count, kBlockBytes - kSamples - kChunk));
    }

    const std::vector<uint8_t> &program_;
    std::vector<uint8_t> ring_;
    TeskXaProgramHeader head_{};
    uint32_t size_ = 0;
    uint32_t chunks_ = 0;
    uint32_t next_ = 0;
};

// Starts the stream of `kind`; false when the driver refused the program.
bool start_stream(const std::string &kind, const std::vector<uint8_t> &program, std::unique_ptr<RingFeeder> &ring) {
    if (program.size() < sizeof(TeskXaProgramHeader)) {
        return false;
    }
    // The driver reads what the head declares: the file must hold it.
    TeskXaProgramHeader head;
    std::memcpy(&head, program.data(), sizeof head);
    const uint64_t declared = uint64_t{head.sample_size} * ((head.flags & 1) != 0 ? 2 : 1);
    if (declared > program.size() - sizeof head) {
        return false;
    }
    if (kind == "buffer") {
        return tesk_play_xa_buffer(program.data(), 0x80, 0) == 0;
    }
    if (kind == "one-shot") {
        return tesk_play_xa_one_shot(program.data(), 0x80, 0, 0) == 0;
    }
    ring = std::make_unique<RingFeeder>(program);
    if (tesk_check_magic(program.data()) != 0 || !ring->start()) {
        return false;
    }
    ring->feed();
    return true;
}

// The WAV streams to a temporary sibling as it renders, so memory stays flat whatever the length; the header's
// sizes are written once the data is complete, and the file is renamed over the output only then, so a failed
// run leaves no half-written file.
class WavStream {
public:
    explicit WavStream(const std::string &path) : path_(path), temporary_(path + ".partial") {
        file_ = std::fopen(temporary_.c_str(), "wb");
        ok_ = file_ != nullptr && write_header();
    }
    ~WavStream() {
        if (file_ != nullptr) {
            std::fclose(file_);
            std::remove(temporary_.c_str());
        }
    }

    void append(const int16_t *samples, size_t count) {
        uint8_t bytes[2 * 2 * kFramesAPull];
        while (ok_ && count > 0) {
            const size_t now = std::min(count, sizeof bytes / 2);
            for (size_t i = 0; i < now; ++i) {
                const auto sample = static_cast<uint16_t>(samples[i]);
                bytes[2 * i] = static_cast<uint8_t>(sample);
                bytes[2 * i + 1] = static_cast<uint8_t>(sample >> 8);
            }
            ok_ = std::fwrite(bytes, 1, 2 * now, file_) == 2 * now;
            data_bytes_ += 2 * now;
            samples += now;
            count -= now;
        }
    }

    bool ok() const { return ok_; }

    bool finish() {
        ok_ = ok_ && std::fseek(file_, 0, SEEK_SET) == 0 && write_header();
        const bool closed = std::fclose(file_) == 0;
        file_ = nullptr;
        if (!ok_ || !closed || std::rename(temporary_.c_str(), path_.c_str()) != 0) {
            std::remove(temporary_.c_str());
            return false;
        }
        return true;
    }

private:
    static void put16(uint8_t *&p, uint32_t v) {
        *p++ = static_cast<uint8_t>(v);
        *p++ = static_cast<uint8_t>(v >> 8);
    }
    static void put32(uint8_t *&p, uint32_t v) {
        put16(p, v & 0xFFFF);
        put16(p, v >> 16);
    }
    static void put_tag(uint8_t *&p, const char *tag) {
        for (int i = 0; i < 4; ++i) *p++ = static_cast<uint8_t>(tag[i]);
    }
    bool write_header() {
        uint8_t header[44];
        uint8_t *p = header;
        const auto data = static_cast<uint32_t>(data_bytes_);
        put_tag(p, "RIFF");
        put32(p, 36 + data);
        put_tag(p, "WAVE");
        put_tag(p, "fmt ");
        put32(p, 16);
        put16(p, 1);
        put16(p, 2);
        put32(p, kSampleRate);
        put32(p, kSampleRate * 4);
        put16(p, 4);
        put16(p, 16);
        put_tag(p, "data");
        put32(p, data);
        return std::fwrite(header, 1, sizeof header, file_) == sizeof header;
    }

    std::string path_;
    std::string temporary_;
    FILE *file_ = nullptr;
    bool ok_ = false;
    uint64_t data_bytes_ = 0;
};

}  // namespace

int main(int argc, char **argv) {
    Options o;
    if (const char *why = parse(argc, argv, o)) {
        return usage(why);
    }
    for (const auto &[at, words] : o.commands) {
        if (!known(words)) {
            return usage("unknown command after --at");
        }
    }
    // The driver keeps pointers into the images: they live until the end.
    std::vector<uint8_t> song;
    std::vector<uint8_t> program;
    std::unique_ptr<RingFeeder> ring;
    std::vector<std::vector<uint8_t>> banks(o.banks.size() + o.slot_banks.size());
    std::vector<uint8_t> effects;
    if (!o.song.empty() && !read_file(o.song, song)) {
        std::fprintf(stderr, "song-render: cannot read %s\n", o.song.c_str());
        return 1;
    }
    if (!o.stream.empty() && !read_file(o.stream, program)) {
        std::fprintf(stderr, "song-render: cannot read %s\n", o.stream.c_str());
        return 1;
    }
    if (!start_driver(o.disc)) {
        return 1;
    }
    if (!o.registers.empty()) {
        s_registers = std::fopen(o.registers.c_str(), "w");
        if (s_registers == nullptr) {
            std::fprintf(stderr, "song-render: cannot write %s\n", o.registers.c_str());
            return 1;
        }
        kesh_native_spu_shadow_set_writer_for_test(write_and_log);
    }
    size_t n = 0;
    for (const std::string &path : o.banks) {
        if (!read_file(path, banks[n])) {
            std::fprintf(stderr, "song-render: cannot read %s\n", path.c_str());
            return 1;
        }
        tesk_upload_bank_blocking(banks[n++].data(), 1);
        if (g_tesk_spu_xfer_pending < 0) {
            std::fprintf(stderr, "song-render: the driver refused the bank %s\n", path.c_str());
            return 1;
        }
    }
    for (const auto &[slot, path] : o.slot_banks) {
        if (!read_file(path, banks[n]) || tesk_load_bank_slot(banks[n++].data(), slot, 1) != 0) {
            std::fprintf(stderr, "song-render: cannot load the bank %s into slot %d\n", path.c_str(), slot);
            return 1;
        }
    }
    if (!o.effects.empty() && (!read_file(o.effects, effects) || tesk_register_bank(effects.data()) != 0)) {
        std::fprintf(stderr, "song-render: cannot register the effect bank %s\n", o.effects.c_str());
        return 1;
    }
    if (!o.song.empty() && tesk_play_song(song.data()) < 0) {
        std::fprintf(stderr, "song-render: %s is not a song\n", o.song.c_str());
        return 1;
    }
    if (!o.stream.empty() && !start_stream(o.stream_kind, program, ring)) {
        std::fprintf(stderr, "song-render: %s is not a streamed program\n", o.stream.c_str());
        return 1;
    }
    const auto total = static_cast<int64_t>(o.seconds * kSampleRate);
    WavStream wav(o.out);
    if (!wav.ok()) {
        std::fprintf(stderr, "song-render: cannot write %s\n", o.out.c_str());
        return 1;
    }
    int16_t frames[2 * kFramesAPull];
    auto next = o.commands.begin();
    for (int64_t at = 0; at < total;) {
        while (next != o.commands.end() && static_cast<int64_t>(next->first * kSampleRate) <= at) {
            run(next->second);
            ++next;
        }
        int64_t until = total;
        if (next != o.commands.end()) {
            until = std::min(until, std::max(at + 1, static_cast<int64_t>(next->first * kSampleRate)));
        }
        const int count = static_cast<int>(std::min<int64_t>(kFramesAPull, until - at));
        Psrt_AudioLock();
        Psrt_SpuPullSamples(frames, count);
        Psrt_AudioUnlock();
        wav.append(frames, 2 * static_cast<size_t>(count));
        at += count;
        if (ring != nullptr) {
            ring->feed();
        }
    }
    kesh_native_tesk_shutdown();
    kesh_native_spu_shadow_set_writer_for_test(nullptr);
    if (s_registers != nullptr && std::fclose(s_registers) != 0) {
        std::fprintf(stderr, "song-render: cannot write %s\n", o.registers.c_str());
        return 1;
    }
    if (!wav.finish()) {
        std::fprintf(stderr, "song-render: cannot write %s\n", o.out.c_str());
        return 1;
    }
    return 0;
}
