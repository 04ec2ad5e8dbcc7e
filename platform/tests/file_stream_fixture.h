// The file stream's tests on every system: a fresh folder for each test, and the bytes of a
// file in it made and read back directly, past the stream under test.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include <gtest/gtest.h>
#include <platform/fstream.h>

#include "text_input.h"

namespace platform::testing {

class FileStream : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        do {
            folder_ = std::filesystem::temp_directory_path() /
                      ("fstream-test-" + std::to_string(random()));
        } while (!std::filesystem::create_directory(folder_));
    }
    void TearDown() override {
        std::error_code error;
        std::filesystem::remove_all(folder_, error);
        EXPECT_FALSE(error) << error.message();
    }

    std::string path(const char* name = "TEXT") const { return (folder_ / name).string(); }

    void make_file(const std::string& bytes, const char* name = "TEXT") const {
        std::ofstream(path(name), std::ios::binary) << bytes;
    }
    std::string file_bytes(const char* name = "TEXT") const {
        std::ifstream file(path(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    // Every character get delivers, until it delivers none.
    static std::string read_all(fstream& file) {
        std::string text;
        char ch = 0;
        while (file.get(ch)) {
            text += ch;
        }
        return text;
    }

    static void put_all(fstream& file, const std::string& text) {
        for (const char c : text) {
            file.put(c);
        }
    }

private:
    std::filesystem::path folder_;
};

}  // namespace platform::testing
