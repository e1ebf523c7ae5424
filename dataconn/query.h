// Queries: every reading and writing through a data connection. A
// connection creates a query of a kind named by its GUID; the caller sets
// the parameters through the kind interface, runs it (in its own thread, or
// on the task manager when the query is asynchronous) and reads the outcome
// from the result, which exists from the query's construction on.
//
// A kind derives from one of the templates below over its kind interface
// and its concrete result class, and writes its execute with runQuery
// (query_execution.h).
#pragma once

#include <cstdint>
#include <utility>

#include "core/ref_ptr.h"
#include "core/str.h"
#include "dataconn/result.h"
#include "dataconn/task.h"

namespace gpzef {

class IQuery : public ITask {
 public:
  virtual bool isAsync() = 0;
  // The result with a reference for the caller.
  virtual RefPtr<IResult> getResult() = 0;
};

class IQueryTable : public IQuery {
 public:
  virtual void setTableName(const decore::str_t& name) = 0;
};

class IQueryColumn : public IQueryTable {
 public:
  virtual void setColumnName(const decore::str_t& name) = 0;
};

class IQueryBlockInfo : public IQueryTable {
 public:
  virtual void setBlockingFile(const decore::str_t& path) = 0;
  virtual void setLevel(int level) = 0;
};

// Result is the concrete result class, a ResultImpl. The query keeps its
// result for its whole life; a caller's reference may outlive the query.
template <typename Interface, typename Result>
class QueryImpl : public TaskImpl<Interface> {
 public:
  QueryImpl(RefPtr<Result> result, bool async) : async_(async), result_(std::move(result)) {}

  bool isAsync() override { return async_; }
  RefPtr<IResult> getResult() override { return RefPtr<IResult>(result_.get()); }
  void onTerminated() override {
    TaskImpl<Interface>::onTerminated();
    result_->setTerminated();
  }

 protected:
  Result* result() const { return result_.get(); }

 private:
  const bool async_;
  RefPtr<Result> result_;
};

template <typename Interface, typename Result>
class QueryTableImpl : public QueryImpl<Interface, Result> {
 public:
  using QueryImpl<Interface, Result>::QueryImpl;
  void setTableName(const decore::str_t& name) override { tableName_ = name; }

 protected:
  const decore::str_t& tableName() const { return tableName_; }

 private:
  decore::str_t tableName_;
};

// setColumnName implements the kind interface's when it is an IQueryColumn
// and is the template's own otherwise.
template <typename Interface, typename Result>
class QueryColumnImpl : public QueryTableImpl<Interface, Result> {
 public:
  using QueryTableImpl<Interface, Result>::QueryTableImpl;
  void setColumnName(const decore::str_t& name) { columnName_ = name; }

 protected:
  const decore::str_t& columnName() const { return columnName_; }

 private:
  decore::str_t columnName_;
};

// setBlockingFile and setLevel implement the kind interface's when it is an
// IQueryBlockInfo and are the template's own otherwise.
template <typename Interface, typename Result>
class QueryBlockingImpl : public QueryTableImpl<Interface, Result> {
 public:
  using QueryTableImpl<Interface, Result>::QueryTableImpl;
  void setBlockingFile(const decore::str_t& path) { blockingFile_ = path; }
  // The default cuts no block name.
  void setLevel(int level) { level_ = level; }

 protected:
  const decore::str_t& blockingFile() const { return blockingFile_; }
  std::int32_t level() const { return level_; }

 private:
  decore::str_t blockingFile_;
  std::int32_t level_ = INT32_MAX;
};

}  // namespace gpzef
