#pragma once
// Remaster text over a remastered edition in a test's temporary folder: while a RemasterTextEdition lives the
// edition is found, remaster text supported and every switch on; the test turns a language on and writes its
// archives. TranslationTest is the translations' fixture over one.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "src/remaster/remaster.h"
#include "src/remaster/remaster_text.h"
#include "tests/support/bytes.h"
#include "tests/support/temp_dir.h"

namespace kesh::test {

class RemasterTextEdition {
public:
    explicit RemasterTextEdition(const TempDir &root) : root_(root) {
        kesh_remaster_set_found(root_.str().c_str());
        kesh_native_remaster_set_text_supported(1);
        kesh_native_remaster_set_switch(KESH_REMASTER_SWITCH_ALL, 1);
    }
    ~RemasterTextEdition() {
        remaster_text_open(0);
        kesh_native_remaster_set_text(0);
        kesh_native_remaster_set_text_supported(0);
        kesh_remaster_set_found(nullptr);
    }
    RemasterTextEdition(const RemasterTextEdition &) = delete;
    RemasterTextEdition &operator=(const RemasterTextEdition &) = delete;

    // Remaster text on in `language`, its archive opened.
    bool use(int language) const {
        kesh_native_remaster_set_text(language);
        return remaster_text_open(language) == 1;
    }

    // A file of the edition, at its path inside the edition's folder.
    void write(const std::string &relative, const Bytes &bytes) const { write_file(root_ / relative, bytes); }

private:
    const TempDir &root_;
};

class TranslationTest : public ::testing::Test {
protected:
    void SetUp() override { edition_.emplace(root_); }
    void TearDown() override { edition_.reset(); }

    bool use(int language) { return edition_->use(language); }
    void write(const std::string &relative, const Bytes &bytes) { edition_->write(relative, bytes); }

    // The conversion's bytes, or {-1} when it fails.
    static std::vector<int> converted(const std::string &text, size_t room = 4096) {
        std::vector<uint8_t> out(room + 1, 0xEE);
        const int n = remaster_text_convert(text.c_str(), out.data(), room);
        EXPECT_EQ(0xEE, out[room]) << "written past the room";
        if (n < 0) {
            return {-1};
        }
        return std::vector<int>(out.begin(), out.begin() + n);
    }

    TempDir root_;

private:
    std::optional<RemasterTextEdition> edition_;
};

}  // namespace kesh::test
