// The code-page table (generated into code_page_tables.cpp): one row per
// code page, sorted by page. A Table row holds the UTF-16 unit of each byte
// value, or null for a page that cannot be served here; a Converter row
// converts through the page's own codec (utf_codecs.h) or through ICU.
#pragma once

#include <cstdint>

#include "platform/win/types.h"

namespace zefdb_utils {

enum class CodePageKind : std::uint8_t { Table = 0, Converter = 1 };

struct CodePageRow {
  std::uint16_t page;
  CodePageKind kind;
  const WCHAR* table;
};

extern const CodePageRow kCodePageRows[];
extern const int kCodePageRowCount;

}  // namespace zefdb_utils
