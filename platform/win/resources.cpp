#include "platform/win/resources.h"

#include <algorithm>
#include <mutex>

namespace {
struct Tables {
  std::mutex lock;
  std::map<HMODULE, win::StringTable> byModule;
};

Tables& tables() {
  static Tables instance;
  return instance;
}

char mainModuleTag;
}  // namespace

namespace win {
HMODULE mainModule() { return reinterpret_cast<HMODULE>(&mainModuleTag); }

void registerStringTable(HMODULE module, StringTable table) {
  std::lock_guard guard(tables().lock);
  tables().byModule[module] = std::move(table);
}

void unregisterStringTable(HMODULE module) {
  std::lock_guard guard(tables().lock);
  tables().byModule.erase(module);
}
}  // namespace win

HMODULE GetModuleHandleA(const char* moduleName) {
  if (moduleName) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  return win::mainModule();
}

HMODULE GetModuleHandleW(const WCHAR* moduleName) {
  return GetModuleHandleA(moduleName ? "" : nullptr);
}

int LoadStringW(HINSTANCE module, UINT id, WCHAR* buffer, int bufferMax) {
  if (!buffer || bufferMax <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  buffer[0] = 0;
  std::lock_guard guard(tables().lock);
  auto table = tables().byModule.find(module ? module : win::mainModule());
  if (table == tables().byModule.end()) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return 0;
  }
  auto entry = table->second.find(id);
  if (entry == table->second.end()) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return 0;
  }
  int count = static_cast<int>(std::min<std::size_t>(entry->second.size(), bufferMax - 1));
  std::copy_n(entry->second.data(), count, buffer);
  buffer[count] = 0;
  return count;
}
