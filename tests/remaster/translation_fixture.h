#pragma once
// The translations' fixture: a remastered edition in a temporary folder, found, with remaster text supported
// and switched on in a language, its archives written by the tests.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "src/remaster/remaster.h"
#include "src/remaster/remaster_text.h"
#include "tests/support/bytes.h"
#include "tests/support/temp_dir.h"

namespace kesh::test {

class TranslationTest : public ::testing::Test {
protected:
    void SetUp() override {
        kesh_remaster_set_found(root_.str().c_str());
        kesh_native_remaster_set_text_supported(1);
        kesh_native_remaster_set_switch(KESH_REMASTER_SWITCH_ALL, 1);
    }
    void TearDown() override {
        remaster_text_open(0);
        kesh_native_remaster_set_text(0);
        kesh_native_remaster_set_text_supported(0);
        kesh_remaster_set_found(nullptr);
    }

    // Remaster text on in `language`, its archive opened.
    bool use(int language) {
        kesh_native_remaster_set_text(language);
        return remaster_text_open(language) == 1;
    }

    void write(const std::string &relative, const Bytes &bytes) {
        const std::filesystem::path path = root_ / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
    }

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
};

}  // namespace kesh::test
