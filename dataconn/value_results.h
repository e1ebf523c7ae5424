// The results that carry one value: a flag, a count, a box or a text. The
// owning query writes `value` during its execution, before it completes the
// result; callers read it once the result has completed and succeeded. A
// failed result still holds whatever value was stored before the failure.
//
// Which kinds answer with which:
//   CWotBoolResult    QUERY_TEST_TABLE, QUERY_TEST_COLUMN,
//                     QUERY_CREATE_BLOCKINGINFO
//   CWotCountResult   QUERY_COUNT_BLOCKRECORDS, QUERY_WRITE_BLOCKINFO,
//                     QUERY_WRITE_ATTRIBUTEBLOCKINFO, QUERY_WRITE_HLWBLOCKINFO
//   CWotExtentResult  QUERY_GET_BLOCKEXTENT
//   CWotStringResult  QUERY_GET_SPATIALREFERENCESTRING,
//                     QUERY_GET_PRIMARYKEYFIELDNAME
// QUERY_COMMIT_BLOCKINGINFO and QUERY_CLEAN_BLOCKINGINFO answer with a plain
// ResultImpl over IResult.
#pragma once

#include <cstdint>

#include "core/bbox.h"
#include "core/str.h"
#include "dataconn/result.h"

namespace gpzef {

class IResultBool : public IResult {
 public:
  virtual bool getValue() = 0;
};

class IResultCount : public IResult {
 public:
  virtual std::int32_t getCount() = 0;
};

class IResultExtent : public IResult {
 public:
  virtual decore::bbox_t getExtent() = 0;
};

class IResultString : public IResult {
 public:
  virtual decore::str_t getString() = 0;
};

template <typename Interface>
class ResultBoolImpl : public ResultImpl<Interface> {
 public:
  bool getValue() override { return value; }
  bool value = false;
};

template <typename Interface>
class ResultCountImpl : public ResultImpl<Interface> {
 public:
  std::int32_t getCount() override { return value; }
  std::int32_t value = 0;
};

template <typename Interface>
class ResultExtentImpl : public ResultImpl<Interface> {
 public:
  decore::bbox_t getExtent() override { return value; }
  // Empty, every coordinate NaN.
  decore::bbox_t value;
};

template <typename Interface>
class ResultStringImpl : public ResultImpl<Interface> {
 public:
  decore::str_t getString() override { return value; }
  decore::str_t value;
};

}  // namespace gpzef

namespace wot_connection {
class CWotBoolResult : public gpzef::ResultBoolImpl<gpzef::IResultBool> {};
class CWotCountResult : public gpzef::ResultCountImpl<gpzef::IResultCount> {};
class CWotExtentResult : public gpzef::ResultExtentImpl<gpzef::IResultExtent> {};
class CWotStringResult : public gpzef::ResultStringImpl<gpzef::IResultString> {};
}  // namespace wot_connection
