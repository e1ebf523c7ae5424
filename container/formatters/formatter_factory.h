// The formatter factory: the formatter of a logical field from the type
// names of its physical column and of itself and the format version (the
// type-pair table in formatter_factory.cpp), or from the class GUID that a
// container stores (formatter_guids.h).
#pragma once

#include <cstdint>

#include "container/formatters/vek_formatter.h"

namespace zefdb_utils {

// A new formatter with one reference and the version set, for a pair of the
// table (names compared exactly); null for any other pair. The logical name
// "GlobalID" sets the GUID formatter's GlobalID flag.
VekFormatter* createFormatter(std::uint32_t version, const WCHAR* physicalName, const WCHAR* logicalName);

// A new formatter of the class whose GUID this is, with one reference, the
// code page and the version set; null for an unknown GUID (the null GUID
// too) or when memory runs out.
VekFormatter* createFormatterByGuid(std::uint32_t version, const GUID& guid, std::uint32_t codePage);

// The class name of a formatter GUID ("CI32I32Formatter"); null when unknown.
const char* formatterClassName(const GUID& guid);

// The logical type name of the first pair of the table whose formatter, at
// this version, stores its field under this GUID in a physical column of
// this type name; null when the table has no such pair.
const WCHAR* logicalTypeOfPair(std::uint32_t version, const WCHAR* physicalName, const GUID& formatterGuid);

}  // namespace zefdb_utils
