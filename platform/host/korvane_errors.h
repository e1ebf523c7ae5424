// The faults of the korvane storage, one helper each, with their texts in
// korvane_errors.cpp. A KorvaneError says whether the user can mend it (a
// path that is no korvane, a corrupt or read-only database, a name that is
// taken) or whether the program met something it did not expect.
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;

namespace host {

class KorvaneError : public std::runtime_error {
 public:
  KorvaneError(std::string text, bool userError) : std::runtime_error(std::move(text)), userError_(userError) {}
  bool isUserError() const { return userError_; }

 private:
  bool userError_;
};

[[noreturn]] void throwNotAKorvane(const std::filesystem::path& folder, std::string_view reason);
[[noreturn]] void throwKorvaneExists(const std::filesystem::path& folder);
[[noreturn]] void throwCannotCreate(const std::filesystem::path& folder, std::string_view reason);
// From the failed call's SQLite state: a corrupt, read-only, busy or full
// database is the user's to mend; anything else is internal.
[[noreturn]] void throwDatabaseFault(const std::filesystem::path& folder, sqlite3* db, std::string_view doing);
[[noreturn]] void throwDatasetExists(const std::filesystem::path& folder, std::string_view name);
[[noreturn]] void throwNoSuchDataset(const std::filesystem::path& folder, std::string_view name);
// A catalog record that went missing while an object referred to it.
[[noreturn]] void throwMissingDataset(const std::filesystem::path& folder, std::int64_t id);
[[noreturn]] void throwInvalidDatasetName(std::string_view name, std::string_view reason);
[[noreturn]] void throwReadOnlyWorkspace(const std::filesystem::path& folder);
// A change that was interrupted must be rolled back before the korvane can
// be read, and this user may not write it.
[[noreturn]] void throwInterruptedChange(const std::filesystem::path& folder);
// A limit of the store, such as its most fields a dataset.
[[noreturn]] void throwStoreLimit(std::string_view what);
// A relationship class relates tables and feature classes by their fields.
[[noreturn]] void throwNotRelatable(const std::filesystem::path& folder, std::string_view dataset);
[[noreturn]] void throwNoSuchField(const std::filesystem::path& folder, std::string_view dataset,
                                   std::string_view field);

}  // namespace host
