// Test helpers: an environment variable set for one scope, and a fresh
// directory removed with its content afterwards.
#pragma once

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace win_test {

// Restores the earlier state on destruction, so nested scopes for one name unwind correctly in
// reverse order.
class ScopedVariable {
 public:
  // A null value unsets the variable for the scope.
  ScopedVariable(const char* name, const char* value) : name_(name) {
    // Copied before the change, because setenv may invalidate the pointer from getenv.
    if (const char* old = ::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedVariable() {
    if (old_) {
      ::setenv(name_.c_str(), old_->c_str(), 1);
    } else {
      ::unsetenv(name_.c_str());
    }
  }
  // A copy would restore the variable a second time, perhaps in the middle of another scope.
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  std::string name_;
  // Empty when the variable was not set, which differs from holding an empty string.
  std::optional<std::string> old_;
};

class ScratchDirectory {
 public:
  ScratchDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "gpzef_test_XXXXXX").string();
    // mkdtemp replaces the X characters in place, so the string then holds the real directory
    // name.
    if (!::mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
    path_ = pattern;
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    // Give back write and search permission that a test took away.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
      // is_directory follows links, so links are ruled out first; otherwise chmod could change a
      // directory outside the tree. The mode is changed before the iterator advances into the
      // directory, so one without search permission can still be walked.
      if (!it->is_symlink() && it->is_directory()) ::chmod(it->path().c_str(), 0755);
    }
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

inline std::u16string wide(const std::filesystem::path& path) { return path.u16string(); }

// Creates an empty file, or empties an existing one. Permissions are set after closing, so the
// umask does not affect them and a read-only file can still be opened for writing first.
inline void touch(const std::filesystem::path& path,
                  std::filesystem::perms permissions = std::filesystem::perms(0644)) {
  FILE* file = std::fopen(path.c_str(), "w");
  ASSERT_NE(file, nullptr) << path;
  std::fclose(file);
  std::filesystem::permissions(path, permissions);
}

}  // namespace win_test
