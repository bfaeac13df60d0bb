/*
 * Holds the test's side of an exchange of files in the control folder. The constructor makes the
 * folder, report() parses what the stub left there, and end() or crash() writes the file whose
 * first line tells the stub how to finish. Nothing here waits, so a caller polls report() until it
 * has a value.
 */
#include "tests/support/stub_game.h"

#include <fstream>
#include <sstream>
#include <string_view>

#include "tests/support/bytes.h"
#include "tests/support/run_program.h"

namespace kesh::test {

namespace {

// The report's lines: "arg <value>", "cwd <value>", "env <NAME>=<value>".
constexpr std::string_view kArgument = "arg ";
constexpr std::string_view kFolder = "cwd ";
constexpr std::string_view kVariable = "env ";

}  // namespace

std::filesystem::path StubGame::program() { return built_program("kesh_stub_game"); }

StubGame::StubGame(std::filesystem::path control) : control_(std::move(control)) {
    std::filesystem::create_directories(control_);
}

std::optional<StubGame::Report> StubGame::report() const {
    std::ifstream in(control_ / report_name, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    Report report;
    std::string line;
    while (std::getline(in, line)) {
        const std::string_view text = line;
        // A line with none of the three prefixes is skipped, such as the second line of an
        // environment value that holds a line feed.
        if (text.starts_with(kArgument)) {
            report.arguments.emplace_back(text.substr(kArgument.size()));
        } else if (text.starts_with(kFolder)) {
            report.working_directory = text.substr(kFolder.size());
        } else if (text.starts_with(kVariable)) {
            const std::string_view variable = text.substr(kVariable.size());
            // Splits at the first '=' only: "A=b=c" gives the name "A" and the value "b=c".
            const std::size_t equals = variable.find('=');
            report.environment[std::string(variable.substr(0, equals))] =
                equals == std::string_view::npos ? std::string() : std::string(variable.substr(equals + 1));
        }
    }
    return report;
}

void StubGame::end(int status, const std::vector<std::string> &said) const {
    // The status takes the first line, which the stub reads apart from the lines it repeats.
    std::string text = std::to_string(status) + '\n';
    for (const std::string &line : said) {
        text += line + '\n';
    }
    // Written aside and renamed, so the stub never reads half of it.
    const std::filesystem::path part = control_ / (std::string(end_name) + ".part");
    write_file(part, text);
    std::filesystem::rename(part, control_ / end_name);
}

void StubGame::crash() const { write_file(control_ / end_name, crash_word); }

}  // namespace kesh::test
