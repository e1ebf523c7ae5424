// The texts of the block queries and their results, and the faults they
// raise, in one place.
#pragma once

#include <cstdint>

#include "core/str.h"
#include "platform/win/com_error.h"
#include "platform/win/types.h"

namespace wot_connection::block_text {

inline constexpr const WCHAR* kCannotOpenTable = u"Can't open table";
inline constexpr const WCHAR* kCannotCreateCursor = u"Can't create cursor";
inline constexpr const WCHAR* kCannotFindColumn = u"Can't find column ";
// An exception inside a window's set-up that carries no text of its own.
inline constexpr const WCHAR* kUnknownError = u"UNKNOWN ERROR";
inline constexpr const WCHAR* kShapeSize = u"Can't get shape geometry type";
inline constexpr const WCHAR* kShapeInvalid = u"Geometry validation failed";
inline constexpr const WCHAR* kBlobBytes = u"Can't get blob bytes";
inline constexpr const WCHAR* kDateInvalid = u"Can't convert date value";
inline constexpr const WCHAR* kRasterDatasetName = u"Can't get raster dataset name";
inline constexpr const WCHAR* kRasterId = u"Can't get raster id";
inline constexpr const WCHAR* kRasterNameInterface = u"Can't get raster name IRasterDatasetNameEx interface";
inline constexpr const WCHAR* kRasterNameString = u"Can't get raster name string";
inline constexpr const WCHAR* kRasterFieldType = u"Incorrect raster field type";
inline constexpr const WCHAR* kFolderMissing = u"Cannot write file - destination folder does not exist (%s)";

// The host's own text of a COM error: its description, or, when it brings
// none, the error's code and meaning.
decore::str_t hostErrorText(const _com_error& error);
// "Can't read column <name>: its field type <type> has no value reader".
decore::str_t unreadableColumn(const decore::str_t& column, int type);

}  // namespace wot_connection::block_text

namespace wot_connection::block_fault {

[[noreturn]] void tableNameMissing();
[[noreturn]] void blockingFileInappropriate(std::uint32_t rows, std::uint32_t expected);
[[noreturn]] void noBlockNames();
[[noreturn]] void noBlockNamer();

}  // namespace wot_connection::block_fault
