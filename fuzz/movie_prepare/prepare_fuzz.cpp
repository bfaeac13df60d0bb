// Any bytes as a movie's sector dump: no crash; a failure says one line and leaves no temporary file and
// no path; a success says its one summary line, and its raw video holds exactly the sectors it counted
// and its PCM whole stereo frames of samples. Nothing of the movie code stays in /tmp after cleanup.
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "src/movie/disc_movie.h"
#include "tests/support/bytes.h"
#include "tests/support/str_movie.h"

namespace {

void require(bool ok) {
    if (!ok) std::abort();
}

std::set<std::string> movie_files() {
    std::set<std::string> out;
    const std::string own = "kesh-native-movie-" + std::to_string(::getpid()) + "-";
    for (const auto &entry : std::filesystem::directory_iterator(kesh_movie_temp_folder())) {
        if (entry.path().filename().string().starts_with(own)) {
            out.insert(entry.path().string());
        }
    }
    return out;
}

std::string s_folder;  // the dump and the seeds
std::string s_dump;
std::set<std::string> s_before;
int s_said = -1;  // where the error stream goes during a conversion

// The error stream's lines during one conversion.
std::string run_quietly(KeshPreparedMovie *movie, int *result) {
    const int saved = ::dup(STDERR_FILENO);
    ::ftruncate(s_said, 0);
    ::lseek(s_said, 0, SEEK_SET);
    ::dup2(s_said, STDERR_FILENO);
    *result = kesh_movie_prepare_file(s_dump.c_str(), movie);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    std::string text(static_cast<size_t>(::lseek(s_said, 0, SEEK_CUR)), '\0');
    ::pread(s_said, text.data(), text.size(), 0);
    return text;
}

bool one_line(const std::string &text, const char *start) {
    return text.starts_with(start) && text.find('\n') == text.size() - 1;
}

off_t size_of(FILE *file) {
    struct stat st;
    return ::fstat(::fileno(file), &st) == 0 ? st.st_size : -1;
}

// A dump only gets past its layout test at 2,048 bytes and says more with every further sector, which
// random growth from nothing seldom reaches: unless the run names its own, the first inputs are small
// movies with pictures and sound in each layout, written at start-up.
std::vector<char *> s_arguments;
std::string s_seed_flag = "-seed_inputs=";

void seed_movies(const std::string &folder, int *argc, char ***argv) {
    s_arguments.assign(*argv, *argv + *argc);
    for (char *a : s_arguments) {
        if (std::strncmp(a, "-seed_inputs=", 13) == 0) {
            return;
        }
    }
    kesh::test::StrMovie movie;
    movie.width = 16;
    movie.height = 16;
    movie.colours = {{200, 40, 40}, {40, 40, 200}};
    const kesh::test::Bytes half = kesh::test::random_bytes(48, 1);
    movie.sound = {{half, half}, {half, half}};
    const std::vector<kesh::test::Bytes> sectors = kesh::test::str_movie_sectors(movie);
    for (const kesh::test::StrLayoutInfo &layout : kesh::test::kStrLayouts) {
        const std::string seed = folder + "/seed-" + std::to_string(layout.sector_bytes) + "-" +
                                 std::to_string(static_cast<int>(layout.layout));
        kesh::test::write_file(seed, kesh::test::str_dump(sectors, layout.layout));
        s_seed_flag += (s_seed_flag.back() == '=' ? "" : ",") + seed;
    }
    s_arguments.insert(s_arguments.begin() + 1, s_seed_flag.data());
    s_arguments.push_back(nullptr);
    *argc = static_cast<int>(s_arguments.size() - 1);
    *argv = s_arguments.data();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    char folder[] = "/tmp/kesh-fuzz-movie-XXXXXX";
    require(::mkdtemp(folder) != nullptr);
    s_folder = folder;
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(s_folder, ec);
    });
    seed_movies(folder, argc, argv);
    s_dump = std::string(folder) + "/movie.str";
    s_said = ::memfd_create("movie-prepare-said", 0);
    require(s_said >= 0);
    s_before = movie_files();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FILE *dump = std::fopen(s_dump.c_str(), "wb");
    require(dump != nullptr && std::fwrite(data, 1, size, dump) == size && std::fclose(dump) == 0);

    KeshPreparedMovie movie;
    int result = 0;
    const std::string said = run_quietly(&movie, &result);
    if (result != 0) {
        require(result == -1 && movie.video_path[0] == '\0' && movie.audio_pcm == nullptr);
        require(one_line(said, "[kesh-native] "));
    } else {
        require(one_line(said, "[kesh-native] Prepared KesH STR: "));
        struct stat st;
        require(::stat(movie.video_path, &st) == 0);
        require(st.st_size == static_cast<off_t>(movie.video_sector_count) * 2352 && movie.video_sector_count > 0);
        require((movie.audio_pcm != nullptr) == (movie.audio_frame_count > 0));
        if (movie.audio_pcm != nullptr) {
            const off_t pcm = size_of(movie.audio_pcm);
            require(pcm > 0 && pcm % 4 == 0 && pcm <= static_cast<off_t>(movie.audio_frame_count) * 11760);
        }
        kesh_movie_cleanup_source(&movie);
    }
    require(movie_files() == s_before);
    return 0;
}
