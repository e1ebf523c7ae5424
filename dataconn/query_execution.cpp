/*
 * Folds whatever exception is in flight into a QueryOutcome, so runQuery needs a single catch-all
 * and the mapping from type to code stays in one function.
 */
#include "dataconn/query_execution.h"

#include <exception>
#include <string>

#include "core/exception.h"
#include "core/tool_utils.h"
#include "platform/win/format.h"

namespace gpzef {

namespace {
constexpr std::size_t kComErrorTextLimit = 1023;

// Source and description may be null, which must not reach the %s of the format.
const WCHAR* orEmpty(const WCHAR* text) { return text ? text : u""; }
}  // namespace

QueryOutcome outcomeOfCurrentException() {
  try {
    // Rethrows the exception the caller is handling so that the handlers below can sort it by
    // type; with none in flight, this ends the process.
    throw;
  } catch (const gpzef_utils::OperationCancelledException& cancel) {
    return {false, result_code::kCancelled, cancel.what()};
  } catch (const decore::RootException& exception) {
    return {false, result_code::kLibraryException, exception.getFullText(true)};
  } catch (const std::exception& exception) {
    return {false, result_code::kStandardException, exception.what()};
  } catch (const _com_error& error) {
    return {false, result_code::kComError, comErrorText(error)};
  } catch (...) {
    return {false, result_code::kUnknownError, result_code::kUnknownErrorText};
  }
}

decore::str_t comErrorText(const _com_error& error) {
  std::u16string text = win::format(u"Code = %08lx\nCode meaning = %s\nSource = %s\nError Description = %s",
                                    error.Error(), error.ErrorMessage(), orEmpty(error.Source()),
                                    orEmpty(error.Description()));
  // The cut takes the tail, so the code at the front survives: a text of 1100 characters loses its
  // last 77.
  if (text.size() > kComErrorTextLimit) text.resize(kComErrorTextLimit);
  return decore::str_t(text.c_str());
}

}  // namespace gpzef
