// spu-render SCRIPT OUT.wav: plays a script of sound-processor register writes and sound-memory uploads
// (see script.h) and writes the mixed output as a 44,100 Hz 16-bit stereo WAV file, for listening and for
// measuring with other tools.
// spu-render --play SCRIPT: plays the script through the audio output on the default playback device
// instead, the device's demand pulling the frames, so that the device path can be compared with the direct
// one.

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "psrt/spu.h"
#include "script.h"

namespace {

constexpr uintmax_t kMaxScriptBytes = 16u << 20;

int fail(const std::string &message) {
    std::fprintf(stderr, "spu-render: %s\n", message.c_str());
    return 1;
}

void put_u16(std::string &s, uint32_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void put_u32(std::string &s, uint32_t v) {
    put_u16(s, v & 0xFFFF);
    put_u16(s, v >> 16);
}

std::string wav_header(size_t frames) {
    const uint32_t data_bytes = static_cast<uint32_t>(frames * 4);
    std::string h = "RIFF";
    put_u32(h, 36 + data_bytes);
    h += "WAVEfmt ";
    put_u32(h, 16);
    put_u16(h, 1);  // PCM
    put_u16(h, 2);
    put_u32(h, SPU_OUTPUT_RATE);
    put_u32(h, SPU_OUTPUT_RATE * 4);
    put_u16(h, 4);
    put_u16(h, 16);
    h += "data";
    put_u32(h, data_bytes);
    return h;
}

// Written beside the destination and moved into place, so a failed run leaves no half-written file.
bool write_wav(const std::filesystem::path &path, const std::vector<int16_t> &samples, std::string &error) {
    std::filesystem::path temp = path;
    temp += ".tmp-" + std::to_string(::getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        const std::string header = wav_header(samples.size() / 2);
        out.write(header.data(), static_cast<std::streamsize>(header.size()));
        std::string data;
        data.reserve(samples.size() * 2);
        for (int16_t s : samples) {
            put_u16(data, static_cast<uint16_t>(s));
        }
        out.write(data.data(), static_cast<std::streamsize>(data.size()));
        out.close();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(temp, ignored);
            error = "cannot write " + path.string();
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char **argv) {
    const bool play = argc == 3 && std::string(argv[1]) == "--play";
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SCRIPT OUT.wav\n       %s --play SCRIPT\n", argv[0], argv[0]);
        return 2;
    }
    const std::filesystem::path script_path = argv[play ? 2 : 1];
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(script_path, ec);
    if (ec || size > kMaxScriptBytes) {
        return fail(ec ? "cannot read " + script_path.string() : script_path.string() + " is larger than 16 MiB");
    }
    std::ifstream in(script_path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in) {
        return fail("cannot read " + script_path.string());
    }
    spu_render::Script script;
    std::string error;
    if (!spu_render::parse_script(text.str(), script_path.parent_path(), script, error)) {
        return fail(script_path.string() + ":" + error);
    }
    if (play) {
        return spu_render::play_script(script) ? 0 : fail("cannot start the audio output");
    }
    const std::vector<int16_t> samples = spu_render::run_script(script);
    if (!write_wav(argv[2], samples, error)) {
        return fail(error);
    }
    return 0;
}
