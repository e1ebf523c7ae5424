// A fresh folder per test, removed with everything in it afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "core/str.h"

namespace zefdb_utils {

class TempFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Creating a folder that already exists is no error, so keeping tests apart rests on the two
    // random numbers in the name.
    std::random_device random;
    folder_ = std::filesystem::temp_directory_path() /
              ("container_test_" + std::to_string(random()) + "_" + std::to_string(random()));
    std::filesystem::create_directories(folder_);
  }
  // Runs before the members of a derived fixture are destroyed, so their destructors find the
  // folder gone.
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string native(const std::string& name) const { return (folder_ / name).string(); }
  decore::str_t path(const std::string& name) const { return decore::str_t(native(name).c_str()); }
  bool exists(const std::string& name) const { return std::filesystem::exists(folder_ / name); }
  // Throws when the file is missing, unlike contents, which then returns no bytes.
  std::uintmax_t sizeOf(const std::string& name) const {
    return std::filesystem::file_size(folder_ / name);
  }
  std::vector<std::uint8_t> contents(const std::string& name) const {
    std::ifstream in(folder_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  void put(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    // Replaces what the file held; the stream closes on return, so the bytes can be read at once.
    std::ofstream out(folder_ / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // Counts direct entries: a subfolder is one, whatever it holds.
  std::size_t entryCount() const {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder_),
                                                  std::filesystem::directory_iterator()));
  }

  std::filesystem::path folder_;
};

}  // namespace zefdb_utils
