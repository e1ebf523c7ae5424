/*
 * Looks up the fixed English text for an error code and copies it, terminated, into the caller's
 * buffer. FormatMessageW checks its arguments, lets find choose between a table of Win32 codes and
 * one of COM HRESULTs, and then checks the size before it writes. Failures return 0 and leave the
 * reason in the thread's last error. The tables are constant and no state is kept between calls
 * apart from that error.
 */
#include "platform/win/system_messages.h"

#include <algorithm>
#include <string_view>

#include "platform/win/error_codes.h"
#include "platform/win/hresult.h"

namespace {
struct Message {
  DWORD id;
  // Views a string literal, so it stays valid for the whole run and its size leaves out the
  // terminator.
  std::u16string_view text;
};

// Keyed by the plain Win32 code. An HRESULT of the Win32 facility is reduced to that code before
// the search, so its text belongs here and not in the COM table.
constexpr Message kWin32Messages[] = {
    {ERROR_SUCCESS, u"The operation completed successfully.\r\n"},
    {ERROR_FILE_NOT_FOUND, u"The system cannot find the file specified.\r\n"},
    {ERROR_PATH_NOT_FOUND, u"The system cannot find the path specified.\r\n"},
    {ERROR_ACCESS_DENIED, u"Access is denied.\r\n"},
    {ERROR_INVALID_HANDLE, u"The handle is invalid.\r\n"},
    {ERROR_NOT_ENOUGH_MEMORY, u"Not enough memory resources are available to process this command.\r\n"},
    {ERROR_OUTOFMEMORY, u"Not enough memory resources are available to complete this operation.\r\n"},
    {ERROR_NO_MORE_FILES, u"There are no more files.\r\n"},
    {ERROR_GEN_FAILURE, u"A device attached to the system is not functioning.\r\n"},
    {ERROR_FILE_EXISTS, u"The file exists.\r\n"},
    {ERROR_INVALID_PARAMETER, u"The parameter is incorrect.\r\n"},
    {ERROR_BUFFER_OVERFLOW, u"The file name is too long.\r\n"},
    {ERROR_INSUFFICIENT_BUFFER, u"The data area passed to a system call is too small.\r\n"},
    {ERROR_DIR_NOT_EMPTY, u"The directory is not empty.\r\n"},
    {ERROR_ALREADY_EXISTS, u"Cannot create a file when that file already exists.\r\n"},
    {ERROR_ENVVAR_NOT_FOUND, u"The system could not find the environment option that was entered.\r\n"},
    {ERROR_HANDLE_DISK_FULL, u"The disk is full.\r\n"},
    {ERROR_DIRECTORY, u"The directory name is invalid.\r\n"},
    {ERROR_MR_MID_NOT_FOUND,
     u"The system cannot find message text for message number 0x%1 in the message file for %2.\r\n"},
    {ERROR_NO_UNICODE_TRANSLATION,
     u"No mapping for the Unicode character exists in the target multi-byte code page.\r\n"},
    {ERROR_RESOURCE_NAME_NOT_FOUND, u"The specified resource name cannot be found in the image file.\r\n"},
};

// Keyed by the whole HRESULT, cast because HRESULT is signed and ids are DWORDs. E_INVALIDARG
// (0x80070057) has no entry here because it is of facility 7 and finds its text under Win32 code
// 87.
constexpr Message kComMessages[] = {
    {static_cast<DWORD>(E_UNEXPECTED), u"Catastrophic failure\r\n"},
    {static_cast<DWORD>(E_NOTIMPL), u"Not implemented\r\n"},
    {static_cast<DWORD>(E_NOINTERFACE), u"No such interface supported\r\n"},
    {static_cast<DWORD>(E_POINTER), u"Invalid pointer\r\n"},
    {static_cast<DWORD>(E_ABORT), u"Operation aborted\r\n"},
    {static_cast<DWORD>(E_FAIL), u"Unspecified error\r\n"},
    {static_cast<DWORD>(CLASS_E_NOAGGREGATION), u"Class does not support aggregation (or class object is remote)\r\n"},
    {static_cast<DWORD>(CLASS_E_CLASSNOTAVAILABLE), u"ClassFactory cannot supply requested class\r\n"},
    {static_cast<DWORD>(REGDB_E_CLASSNOTREG), u"Class not registered\r\n"},
    {static_cast<DWORD>(DISP_E_UNKNOWNINTERFACE), u"Unknown interface.\r\n"},
    {static_cast<DWORD>(DISP_E_MEMBERNOTFOUND), u"Member not found.\r\n"},
    {static_cast<DWORD>(DISP_E_PARAMNOTFOUND), u"Parameter not found.\r\n"},
    {static_cast<DWORD>(DISP_E_TYPEMISMATCH), u"Type mismatch.\r\n"},
    {static_cast<DWORD>(DISP_E_UNKNOWNNAME), u"Unknown name.\r\n"},
    {static_cast<DWORD>(DISP_E_NONAMEDARGS), u"No named arguments.\r\n"},
    {static_cast<DWORD>(DISP_E_BADVARTYPE), u"Bad variable type.\r\n"},
    {static_cast<DWORD>(DISP_E_EXCEPTION), u"Exception occurred.\r\n"},
    {static_cast<DWORD>(DISP_E_OVERFLOW), u"Out of present range.\r\n"},
    {static_cast<DWORD>(DISP_E_BADINDEX), u"Invalid index.\r\n"},
    {static_cast<DWORD>(DISP_E_UNKNOWNLCID), u"Unknown language.\r\n"},
    {static_cast<DWORD>(DISP_E_ARRAYISLOCKED), u"Memory is locked.\r\n"},
    {static_cast<DWORD>(DISP_E_BADPARAMCOUNT), u"Invalid number of parameters.\r\n"},
    {static_cast<DWORD>(DISP_E_PARAMNOTOPTIONAL), u"Parameter not optional.\r\n"},
    {static_cast<DWORD>(DISP_E_BADCALLEE), u"Invalid callee.\r\n"},
    {static_cast<DWORD>(DISP_E_NOTACOLLECTION), u"Does not support a collection.\r\n"},
    {static_cast<DWORD>(DISP_E_DIVBYZERO), u"Division by zero.\r\n"},
};

// Searches in order and returns a pointer into the constant table, or null when the id is absent.
// The array is taken by reference so that its length N is deduced.
template <std::size_t N>
const Message* findIn(const Message (&table)[N], DWORD id) {
  auto found = std::find_if(std::begin(table), std::end(table), [id](const Message& m) { return m.id == id; });
  return found == std::end(table) ? nullptr : found;
}

// Three ways lead to a text. 0x80070005 is a failure of facility 7, so its code 5 is sought among
// the Win32 texts; 0x80004005 is a failure of another facility and is sought whole among the COM
// texts; a plain 5 has no failure bit and goes straight to the Win32 texts. Success codes such as
// S_FALSE take that last way too and find nothing unless a Win32 entry has the same number.
const Message* find(DWORD id) {
  auto hr = static_cast<HRESULT>(id);
  if (FAILED(hr) && HRESULT_FACILITY(hr) == FACILITY_WIN32) return findIn(kWin32Messages, HRESULT_CODE(hr));
  return FAILED(hr) ? findIn(kComMessages, id) : findIn(kWin32Messages, id);
}
}  // namespace

DWORD FormatMessageW(DWORD flags, const void* source, DWORD messageId, DWORD languageId, LPWSTR buffer,
                     DWORD size, va_list* arguments) {
  // The source, language and arguments are not read, and FORMAT_MESSAGE_IGNORE_INSERTS changes
  // nothing, as inserts stay in the text either way.
  if (!(flags & FORMAT_MESSAGE_FROM_SYSTEM) || !buffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const Message* message = find(messageId);
  if (!message) {
    SetLastError(ERROR_MR_MID_NOT_FOUND);
    return 0;
  }
  // Equality fails as well because the terminator needs one more unit: "The file exists.\r\n" has
  // 18 units, so a size of 18 is refused and 19 is enough. A size of 0 is refused for every text,
  // and on refusal the buffer is left untouched.
  if (message->text.size() >= size) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::copy(message->text.begin(), message->text.end(), buffer);
  buffer[message->text.size()] = 0;
  return static_cast<DWORD>(message->text.size());
}
