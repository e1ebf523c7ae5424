/*
 * Checks how checkResult turns a finished result into control flow: success returns, code 10000
 * throws the cancellation exception, and the other codes tried throw a decore::Exception with the
 * result's text and the caller's location. The results are completed on the spot, so no pool or
 * waiting is involved.
 */
#include "dataconn/result_check.h"

#include <gtest/gtest.h>

#include "core/ref_ptr.h"
#include "core/tool_utils.h"
#include "dataconn/value_results.h"

using gpzef::adoptRef;
using gpzef::RefPtr;

namespace {
const decore::src_location_t kCaller(u"sources\\compress\\caller", 42);

RefPtr<wot_connection::CWotCountResult> completed(bool ok, int code, const char16_t* text) {
  RefPtr<wot_connection::CWotCountResult> result(new wot_connection::CWotCountResult, adoptRef);
  result->setError(ok, code, text);
  return result;
}
}  // namespace

TEST(ResultCheck, ASucceededResultPasses) { EXPECT_NO_THROW(gpzef::checkResult(*completed(true, 0, u""), kCaller)); }

TEST(ResultCheck, ACancelledResultBecomesTheCancellationAgain) {
  EXPECT_THROW(gpzef::checkResult(*completed(false, 10000, u"Operation was cancelled"), kCaller),
               gpzef_utils::OperationCancelledException);
}

TEST(ResultCheck, AnyOtherFailureRaisesItsTextAtTheCallersLocation) {
  for (int code : {1, 2, 1000, 2000, 2002, 2003}) {
    try {
      gpzef::checkResult(*completed(false, code, u"Can't open table"), kCaller);
      // Reached only when checkResult returns without throwing, which would otherwise let that
      // code pass unnoticed.
      ADD_FAILURE() << code;
    } catch (const decore::Exception& error) {
      EXPECT_EQ(error.getMessage(), u"Can't open table");
      EXPECT_EQ(error.getLocation().getFile(), u"sources\\compress\\caller");
      EXPECT_EQ(error.getLocation().getLine(), 42);
    }
  }
}
