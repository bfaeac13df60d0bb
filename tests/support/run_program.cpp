/*
 * Starts a child with posix_spawn, its three standard streams tied to pipes, and serves those
 * pipes from one poll loop until both outputs close or the deadline passes. Only then is the child
 * reaped, its ending recorded and its temporary folder kept or removed. The environment is put
 * together before the start from ours and the caller's changes. The Python helpers go through the
 * same path, so they share its capture and default time limit, while the remaining functions find
 * programs and project folders.
 */
#include "tests/support/run_program.h"

#include "tests/support/time_limits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <filesystem>
#include <regex>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace kesh::test {

namespace {

// Inherited entries named in either list are dropped before the new ones are appended, so a
// replaced name does not appear twice. A name in both lists ends up set: unsetting A while setting
// A to 1 gives A=1.
std::vector<std::string> build_environment(const ProgramOptions &options) {
    std::vector<std::string> env;
    for (char **e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        bool drop = false;
        for (const auto &u : options.env_unset) {
            drop = drop || u == name;
        }
        for (const auto &s : options.env_set) {
            drop = drop || s.first == name;
        }
        if (!drop) {
            env.push_back(entry);
        }
    }
    for (const auto &s : options.env_set) {
        env.push_back(s.first + "=" + s.second);
    }
    return env;
}

std::filesystem::path make_child_temp() {
    std::string pattern = (std::filesystem::temp_directory_path() / "child-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so the pattern is the real folder path
    // afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error(std::string("cannot make a temporary folder for a child program: ") + std::strerror(errno));
    }
    return pattern;
}

void settle_child_temp(const std::filesystem::path &folder, bool ended_by_itself) {
    std::error_code ec;
    // An empty path means that no folder was made for this run.
    if (folder.empty()) {
        return;
    }
    // A folder with files in it stays only when the child ended by itself. If is_empty fails it
    // returns false, so the folder stays then too.
    if (!ended_by_itself || std::filesystem::is_empty(folder, ec)) {
        std::filesystem::remove_all(folder, ec);
    }
}

// The last frame number a game program said it had reached ("frame N" in its output), -1 when none.
long long last_frame(const ProgramResult &r) {
    // The character before "frame" may not be a letter or underscore: "at frame 12" counts,
    // "subframe 12" and "last_frame 12" do not.
    static const std::regex frame("(?:^|[^A-Za-z_])frame ([0-9]+)");
    long long last = -1;
    for (const std::string *text : {&r.out, &r.err}) {
        for (auto it = std::sregex_iterator(text->begin(), text->end(), frame); it != std::sregex_iterator(); ++it) {
            // The largest number is taken, not the latest, since the two streams are captured
            // apart and their order relative to each other is lost.
            last = std::max(last, std::stoll((*it)[1].str()));
        }
    }
    return last;
}

std::string seconds(std::chrono::milliseconds ms) {
    char text[32];
    // %g drops trailing zeros: 60000 ms gives "60 s" and 1500 ms gives "1.5 s".
    std::snprintf(text, sizeof text, "%g s", static_cast<double>(ms.count()) / 1000.0);
    return text;
}

}  // namespace

std::string ProgramResult::ending() const {
    // Tested first because a child killed at the limit also has SIGKILL recorded as its signal.
    if (timed_out) {
        return "stopped at its time limit";
    }
    if (exited) {
        return "status " + std::to_string(exit_status);
    }
    return "signal " + std::to_string(signal) + " (" + strsignal(signal) + ")";
}

ProgramResult run_program(const std::filesystem::path &program, const std::vector<std::string> &args,
                          const ProgramOptions &options) {
    int in_pipe[2], out_pipe[2], err_pipe[2];
    // Close-on-exec keeps our pipe ends out of the child. If it inherited the write end of its own
    // input, it would never see that input end. The dup2 copies on 0, 1 and 2 do not carry the
    // flag.
    if (::pipe2(in_pipe, O_CLOEXEC) != 0 || ::pipe2(out_pipe, O_CLOEXEC) != 0 || ::pipe2(err_pipe, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in_pipe[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
    if (!options.working_directory.empty()) {
        posix_spawn_file_actions_addchdir_np(&actions, options.working_directory.c_str());
    }

    // The strings are all in place before pointers to them are taken, because growing the vector
    // afterwards could move them. The same holds for env_s and envp below.
    std::vector<std::string> argv_s{program.string()};
    argv_s.insert(argv_s.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (auto &a : argv_s) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    // A TMPDIR the caller sets wins over a folder of the child's own, and none is made then.
    const bool names_temp =
        std::any_of(options.env_set.begin(), options.env_set.end(), [](const auto &e) { return e.first == "TMPDIR"; });
    const std::filesystem::path child_temp =
        options.own_temp_folder && !names_temp ? make_child_temp() : std::filesystem::path();
    ProgramOptions with_temp = options;
    if (!child_temp.empty()) {
        with_temp.env_set.emplace_back("TMPDIR", child_temp.string());
    }
    std::vector<std::string> env_s = build_environment(with_temp);
    std::vector<char *> envp;
    for (auto &e : env_s) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);

    pid_t pid = -1;
    const int rc = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    // The child's pipe ends are closed in this process as well. While we held a write end of an
    // output pipe, reading it would never reach end of file and the loop below would run to the
    // time limit.
    posix_spawn_file_actions_destroy(&actions);
    ::close(in_pipe[0]);
    ::close(out_pipe[1]);
    ::close(err_pipe[1]);
    // posix_spawn returns its error number, so the message is made from rc and not from errno.
    if (rc != 0) {
        ::close(in_pipe[1]);
        ::close(out_pipe[0]);
        ::close(err_pipe[0]);
        settle_child_temp(child_temp, false);
        throw std::runtime_error("cannot start " + program.string() + ": " + std::strerror(rc));
    }

    ProgramResult result;
    size_t input_done = 0;
    int in_fd = in_pipe[1];
    // Without input the pipe closes at once and the child reads end of file. With input, writes
    // must not block: a large input could fill the pipe while the child waits for us to read its
    // output, and neither side would move.
    if (options.input.empty()) {
        ::close(in_fd);
        in_fd = -1;
    } else {
        ::fcntl(in_fd, F_SETFL, O_NONBLOCK);
    }
    const std::chrono::milliseconds limit = scaled(options.timeout);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int out_fd = out_pipe[0], err_fd = err_pipe[0];
    // Writing to a child that has closed its input must come back as an error instead of ending
    // the test program. The setting is process-wide and stays after the call.
    std::signal(SIGPIPE, SIG_IGN);
    // Unsent input does not keep the loop going, so a child may finish without reading all of it.
    while (out_fd >= 0 || err_fd >= 0) {
        pollfd fds[3];
        int n = 0;
        if (out_fd >= 0) fds[n++] = {out_fd, POLLIN, 0};
        if (err_fd >= 0) fds[n++] = {err_fd, POLLIN, 0};
        if (in_fd >= 0) fds[n++] = {in_fd, POLLOUT, 0};
        // Worked out anew on each pass, so a child that keeps printing cannot stretch its limit.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            result.timed_out = true;
            ::kill(pid, SIGKILL);
            break;
        }
        // After an interrupted wait the revents are still 0, so the pass below does nothing and
        // the next one waits for the time left.
        if (::poll(fds, n, static_cast<int>(left.count())) < 0 && errno != EINTR) {
            break;
        }
        for (int i = 0; i < n; ++i) {
            // Any event is served, not just POLLIN: a closed pipe may report only a hang-up, and
            // the read that follows then returns 0 and closes our end.
            if (fds[i].revents == 0) continue;
            if (fds[i].fd == in_fd) {
                const ssize_t w = ::write(in_fd, options.input.data() + input_done, options.input.size() - input_done);
                if (w > 0) input_done += static_cast<size_t>(w);
                // A failed write ends the feeding but not the run, whose output is still
                // collected.
                if (w < 0 || input_done == options.input.size()) {
                    ::close(in_fd);
                    in_fd = -1;
                }
                continue;
            }
            char buf[65536];
            const ssize_t r = ::read(fds[i].fd, buf, sizeof buf);
            std::string &sink = fds[i].fd == out_fd ? result.out : result.err;
            if (r > 0) {
                sink.append(buf, static_cast<size_t>(r));
            } else {
                ::close(fds[i].fd);
                (fds[i].fd == out_fd ? out_fd : err_fd) = -1;
            }
        }
    }
    // Closes what is still open after a time limit, a failed poll or unread input.
    for (int fd : {in_fd, out_fd, err_fd}) {
        if (fd >= 0) ::close(fd);
    }
    int status = 0;
    // Reaps the child, which would otherwise stay as a zombie, and tries again when a signal
    // interrupts the wait.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) {
        result.exited = true;
        result.exit_status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
    // Death by a signal counts as not ending by itself, even when the signal was not ours.
    settle_child_temp(child_temp, result.exited && !result.timed_out);
    if (result.timed_out) {
        // Said where every test already looks when a program did not end as it should.
        const long long frame = last_frame(result);
        std::string line = "run_program: " + program.filename().string() + " was stopped at its time limit of " +
                           seconds(limit);
        if (time_factor() != 1) {
            line += " (" + seconds(options.timeout) + " times " + std::to_string(time_factor()) + " for this build)";
        }
        line += frame >= 0 ? "; it had reached frame " + std::to_string(frame) : "; it had said no frame number";
        // A newline goes in first when the child's last error line was left open, so the notice
        // starts on its own line.
        result.err += (result.err.empty() || result.err.back() == '\n' ? "" : "\n") + line + "\n";
    }
    return result;
}

std::filesystem::path built_program(const std::string &name) {
    const std::filesystem::path build = KESH_BUILD_DIR;
    // The first folder that has the name wins, in this order.
    for (const char *sub : {"bin", "tests", "bench"}) {
        if (std::filesystem::exists(build / sub / name)) {
            return build / sub / name;
        }
    }
    throw std::runtime_error("no built program named " + name);
}

std::string without_graphics_start_lines(const std::string &out) {
    // The pattern takes the newline too, so no blank line remains where the match was.
    static const std::regex start_line("ResetGraph:jtb=0x[0-9a-f]+,env=0x[0-9a-f]+\n");
    return std::regex_replace(out, start_line, "");
}

std::filesystem::path source_dir() { return KESH_SOURCE_DIR; }

std::filesystem::path oracle_dir() {
    // scripts/test finds the reference data for clones that do not sit beside it.
    if (const char *dir = std::getenv("KESH_ORACLES"); dir != nullptr && dir[0] != '\0') {
        return dir;
    }
    return std::filesystem::path(KESH_SOURCE_DIR) / ".." / "shared" / "oracles";
}

ProgramResult run_python_tool(const std::filesystem::path &python, const std::string &script,
                              std::vector<std::string> args) {
    args.insert(args.begin(), (source_dir() / script).string());
    return run_program(python, args);
}

std::vector<int32_t> model_numbers(const std::filesystem::path &python, const std::string &script,
                                   const std::string &description) {
    const ProgramResult result = run_python_tool(python, script, {description});
    // A failed expectation does not return, so the caller still gets whatever numbers were
    // printed.
    EXPECT_TRUE(result.exited && result.exit_status == 0) << script << ": " << result.err;
    std::vector<int32_t> numbers;
    std::istringstream out(result.out);
    // Reading stops at the first word that is not a whole number fitting 32 bits; what follows it
    // is ignored.
    for (int32_t v; out >> v;) {
        numbers.push_back(v);
    }
    return numbers;
}

}  // namespace kesh::test
