// VARIANT conversions as the row readers use them, byte-vector SAFEARRAYs
// and copies that own what they hold.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/win/bstr.h"
#include "platform/win/com_error.h"
#include "platform/win/errorinfo.h"
#include "platform/win/hresult.h"
#include "platform/win/variant.h"
#include "platform/win/variant_t.h"

namespace {

// The tag and the member must agree, since every conversion picks the member by vt. A double owns
// no memory, so the result needs no VariantClear.
VARIANT fromDouble(double value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_R8;
  v.dblVal = value;
  return v;
}

// The result owns a newly allocated BSTR, which the caller must free with VariantClear.
VARIANT fromText(const char16_t* text) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocString(text);
  return v;
}

TEST(VariantChangeType, DoublesRoundHalfToEvenAndOverflowIsAnError) {
  struct Case {
    double value;
    VARTYPE target;
    HRESULT hr;
    long long expected;
  };
  // Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. The range is judged
  // after rounding, so 32767.4 still fits VT_I2 while 32767.5 would become 32768 and overflows.
  // NaN has no integer value and is reported as overflow too.
  const Case cases[] = {
      {2.5, VT_I4, S_OK, 2},         {3.5, VT_I4, S_OK, 4},          {-2.5, VT_I2, S_OK, -2},
      {32767.4, VT_I2, S_OK, 32767}, {32767.5, VT_I2, DISP_E_OVERFLOW, 0},
      {2147483647.0, VT_INT, S_OK, 2147483647}, {2147483648.0, VT_INT, DISP_E_OVERFLOW, 0},
      {9.2e18, VT_I8, S_OK, 9200000000000000000LL}, {1e19, VT_I8, DISP_E_OVERFLOW, 0},
      {NAN, VT_I4, DISP_E_OVERFLOW, 0},
  };
  for (const Case& c : cases) {
    VARIANT source = fromDouble(c.value), target;
    // The target must be a valid VARIANT before the call, because a conversion releases what the
    // target held; a random tag could make it free a random pointer.
    VariantInit(&target);
    EXPECT_EQ(VariantChangeType(&target, &source, 0, c.target), c.hr) << c.value;
    if (c.hr != S_OK) continue;
    EXPECT_EQ(target.vt, c.target);
    // VT_I4 and VT_INT share the same four bytes of the union, so lVal serves both.
    long long got = c.target == VT_I2 ? target.iVal : c.target == VT_I8 ? target.llVal : target.lVal;
    EXPECT_EQ(got, c.expected) << c.value;
  }
}

TEST(VariantChangeType, TextAndNumbersBothWays) {
  // Spaces around the number are ignored.
  VARIANT number = fromText(u" 42 "), result;
  VariantInit(&result);
  ASSERT_EQ(VariantChangeType(&result, &number, 0, VT_I8), S_OK);
  EXPECT_EQ(result.llVal, 42);
  ASSERT_EQ(VariantChangeType(&result, &number, 0, VT_R4), S_OK);
  EXPECT_EQ(result.fltVal, 42.0f);
  VariantClear(&number);

  // The whole text has to be a plain decimal number. Trailing letters, hexadecimal, the names of
  // infinity and NaN, and empty text are all refused, although a VARIANT that is VT_EMPTY converts
  // to 0.
  for (const char16_t* text : {u"12abc", u"0x10", u"inf", u"nan", u""}) {
    VARIANT junk = fromText(text);
    EXPECT_EQ(VariantChangeType(&result, &junk, 0, VT_R8), DISP_E_TYPEMISMATCH);
    VariantClear(&junk);
  }

  // Source and target are the same object, so the double has to be read before the text replaces
  // it.
  VARIANT real = fromDouble(0.1);
  ASSERT_EQ(VariantChangeType(&real, &real, 0, VT_BSTR), S_OK);  // in place
  EXPECT_EQ(real.vt, VT_BSTR);
  EXPECT_EQ(std::u16string(real.bstrVal), u"0.1");
  VariantClear(&real);

  VARIANT big = fromDouble(1e20);
  ASSERT_EQ(VariantChangeType(&big, &big, 0, VT_BSTR), S_OK);
  // Large values switch to an exponent, written with a capital E and a sign.
  EXPECT_EQ(std::u16string(big.bstrVal), u"1E+20");
  VariantClear(&big);
}

TEST(VariantChangeType, EmptyIsZeroOrEmptyTextAndNullIsRefused) {
  VARIANT empty, null, result;
  VariantInit(&empty);
  VariantInit(&null);
  VariantInit(&result);
  // VT_NULL stands for a missing value and, unlike VT_EMPTY, has no numeric form.
  null.vt = VT_NULL;
  ASSERT_EQ(VariantChangeType(&result, &empty, 0, VT_R8), S_OK);
  EXPECT_EQ(result.dblVal, 0.0);
  ASSERT_EQ(VariantChangeType(&result, &empty, 0, VT_BSTR), S_OK);
  EXPECT_EQ(SysStringLen(result.bstrVal), 0u);
  // Frees the text and resets the tag to VT_EMPTY, which lets the last check see that the refused
  // conversion did not change the target.
  VariantClear(&result);
  EXPECT_EQ(VariantChangeType(&result, &null, 0, VT_I4), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(result.vt, VT_EMPTY);  // left as it was
}

TEST(VariantChangeType, UnsignedIntegersKeepTheirTopBit) {
  VARIANT value, result;
  VariantInit(&value);
  VariantInit(&result);
  value.vt = VT_UI4;
  // The largest 32-bit unsigned value. Taken as signed it would turn into -1, so the text and
  // VT_I8 must show the full number and VT_I4 must overflow.
  value.ulVal = 4294967295u;
  ASSERT_EQ(VariantChangeType(&result, &value, 0, VT_BSTR), S_OK);
  EXPECT_EQ(std::u16string(result.bstrVal), u"4294967295");
  VariantClear(&result);
  ASSERT_EQ(VariantChangeType(&result, &value, 0, VT_I8), S_OK);
  EXPECT_EQ(result.llVal, 4294967295LL);
  EXPECT_EQ(VariantChangeType(&result, &value, 0, VT_I4), DISP_E_OVERFLOW);
}

TEST(VariantChangeType, DatesAreDaysAsDoubles) {
  VARIANT date, result;
  VariantInit(&date);
  VariantInit(&result);
  date.vt = VT_DATE;
  // The whole part counts days and the fraction is the time of day, .25 being six in the morning.
  // As a number it passes unchanged; as text it is not supported here.
  date.date = 45000.25;
  ASSERT_EQ(VariantChangeType(&result, &date, 0, VT_R8), S_OK);
  EXPECT_EQ(result.dblVal, 45000.25);
  EXPECT_EQ(VariantChangeType(&result, &date, 0, VT_BSTR), DISP_E_TYPEMISMATCH);
}

TEST(VariantT, ChangesInPlaceRaisesTheConversionsFailureWithoutErrorInfoAndClearsItself) {
  // Drops any error object that an earlier call left on this thread, so that the exception below
  // has none to pick up.
  SetErrorInfo(0, nullptr);
  _variant_t value;
  value.vt = VT_I4;
  // Fits 32 bits but not the 32767 of VT_I2, which the last conversion needs in order to fail.
  value.lVal = 70000;
  value.ChangeType(VT_INT);
  EXPECT_EQ(value.vt, VT_INT);
  EXPECT_EQ(value.intVal, 70000);
  value.ChangeType(VT_BSTR);
  EXPECT_EQ(std::u16string(value.bstrVal), u"70000");
  try {
    // The source is now the text "70000". It reads as a number, so the failure is an overflow and
    // not a type mismatch.
    value.ChangeType(VT_I2);
    // Reached only if nothing was thrown; without it a missing exception would go unnoticed.
    ADD_FAILURE() << "no error";
  } catch (const _com_error& error) {
    EXPECT_EQ(error.Error(), DISP_E_OVERFLOW);
    EXPECT_EQ(error.ErrorInfo(), nullptr);
  }
  EXPECT_EQ(value.vt, VT_BSTR);  // the text is freed with the wrapper
}

TEST(SafeArray, ByteVectorsCopyAndGuardTheirLocks) {
  // Only vectors of bytes are offered here; another element type gives null.
  EXPECT_EQ(SafeArrayCreateVector(VT_I4, 0, 4), nullptr);
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, 3);
  ASSERT_NE(array, nullptr);
  void* data = nullptr;
  // Access locks the array, and destroying it is refused until the matching unaccess.
  ASSERT_EQ(SafeArrayAccessData(array, &data), S_OK);
  static_cast<BYTE*>(data)[2] = 7;
  EXPECT_EQ(SafeArrayDestroy(array), DISP_E_ARRAYISLOCKED);
  SafeArrayUnaccessData(array);
  // Starting from -1 shows that both calls wrote a value. The upper bound is inclusive: three
  // elements from 0 end at 2.
  LONG low = -1, high = -1;
  SafeArrayGetLBound(array, 1, &low);
  SafeArrayGetUBound(array, 1, &high);
  EXPECT_EQ(low, 0);
  EXPECT_EQ(high, 2);

  VARIANT holder, copy;
  VariantInit(&holder);
  VariantInit(&copy);
  holder.vt = VT_ARRAY | VT_UI1;
  // From here the holder owns the array, so VariantClear frees it and SafeArrayDestroy must not be
  // called on it as well.
  holder.parray = array;
  ASSERT_EQ(VariantCopy(&copy, &holder), S_OK);
  // The copy has an array of its own with the same content. A shared pointer would be freed twice
  // below.
  EXPECT_NE(copy.parray, array);
  EXPECT_EQ(static_cast<BYTE*>(copy.parray->pvData)[2], 7);
  VariantClear(&holder);
  VariantClear(&copy);  // each frees its own bytes (the sanitizer build checks)
}

}  // namespace
