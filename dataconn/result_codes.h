// The codes and fixed texts with which a query's result reports how it
// ended (getErrorCode, getErrorText). 0 with an empty text is success.
// Where a row has no text here, the failure supplies it: the kind's own
// text for 2, 3 and 7, the exception's text for 2000 and 2004, the COM
// error's for 2002.
#pragma once

#include "platform/win/types.h"

namespace gpzef::result_code {

inline constexpr int kSuccess = 0;
// The query's connection did not open.
inline constexpr int kConnectionNotOpen = 1;
inline constexpr const WCHAR* kConnectionNotOpenText = u"Can not open connection";
// A host table, cursor or column was not found.
inline constexpr int kNotFound = 2;
inline constexpr int kFolderMissing = 3;
// A host capability is missing; a query of the hierarchy export failed.
inline constexpr int kMissingCapability = 7;
// The task manager ended the task.
inline constexpr int kTerminated = 1000;
inline constexpr const WCHAR* kTerminatedText = u"Query has been terminated.";
// The system's own exception.
inline constexpr int kLibraryException = 2000;
inline constexpr int kUnknownError = 2001;
inline constexpr const WCHAR* kUnknownErrorText = u"Unknown error";
// A COM error, or a failing host call met by a result reader.
inline constexpr int kComError = 2002;
inline constexpr int kBlockEmpty = 2003;
inline constexpr const WCHAR* kBlockEmptyText = u"Block is empty";
inline constexpr int kStandardException = 2004;
inline constexpr int kMalformedValue = 2005;
inline constexpr const WCHAR* kMalformedValueText = u"Internal error (can't find '|' symbol)";
// The work was cancelled; its text is the cancellation exception's.
inline constexpr int kCancelled = 10000;

}  // namespace gpzef::result_code
