// The execution skeleton of every query kind. A kind's execute reads:
//
//   QueryOutcome outcome = runQuery([&] { return connection->open(); },
//                                   [&] { ...work, storing values into result()... });
//   result()->setError(outcome.ok, outcome.code, outcome.text);
//
// A connection that does not open gives code 1 and the work never runs.
// An exception out of either is folded into the outcome, the first
// matching handler winning:
//   gpzef_utils::OperationCancelledException  10000, its text
//   decore::RootException                     2000, its full text with causes
//   std::exception                            2004, what() in the thread's code page
//   _com_error                                2002, the COM error text below
//   anything else                             2001 "Unknown error"
// The cancellation is a std::exception and the system's own exceptions are
// not, hence the order.
#pragma once

#include "core/str.h"
#include "dataconn/result_codes.h"
#include "platform/win/com_error.h"

namespace gpzef {

struct QueryOutcome {
  bool ok = true;
  int code = result_code::kSuccess;
  decore::str_t text;
};

// The outcome of the exception being handled. REQUIRES: called inside a
// catch block.
QueryOutcome outcomeOfCurrentException();

// "Code = %08lx\nCode meaning = %s\nSource = %s\nError Description = %s"
// with the HRESULT, its system text and the error information's source and
// description (empty when there is none), cut to 1023 characters.
decore::str_t comErrorText(const _com_error& error);

template <typename Open, typename Work>
QueryOutcome runQuery(Open&& open, Work&& work) {
  try {
    if (!open()) return {false, result_code::kConnectionNotOpen, result_code::kConnectionNotOpenText};
    work();
  } catch (...) {
    return outcomeOfCurrentException();
  }
  return {};
}

}  // namespace gpzef
