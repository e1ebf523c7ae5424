// What long-running implementations see of the host: a cancel checker they
// poll between steps and a message sink for warnings and progress texts.
// The host adapters behind both belong to the tools.
//
// Calling order: create the implementation, hand it the caller's checker
// and sink (either may be null), set its inputs, call run. run polls the
// checker before execute, so a cancel that came first stops the work before
// any of it is done; execute polls again with checkCancel between its steps.
#pragma once

#include <exception>

#include "core/str.h"

namespace gpzef_utils {

class CancelChecker {
 public:
  virtual ~CancelChecker() = default;
  // True when the user has asked the operation to stop.
  virtual bool isCancelled() = 0;
};

class Messages {
 public:
  virtual ~Messages() = default;
  virtual void addWarning(const decore::str_t& text) = 0;
  virtual void addMessage(const decore::str_t& text) = 0;

  // Passes a non-empty text to addWarning; an empty one is dropped.
  void addNonEmptyWarning(const decore::str_t& text);
  // The same for a sink that may be missing.
  static void addNonEmptyWarning(Messages* sink, const decore::str_t& text);
};

class OperationCancelledException : public std::exception {
 public:
  const char* what() const noexcept override;
};

// Takes a percentage. The tools attach none, so progress goes nowhere.
class ProgressSink {
 public:
  virtual ~ProgressSink() = default;
  virtual void setProgress(double percent) = 0;
};

class FunctionImplBase {
 public:
  FunctionImplBase() = default;
  FunctionImplBase(const FunctionImplBase&) = delete;
  FunctionImplBase& operator=(const FunctionImplBase&) = delete;
  virtual ~FunctionImplBase() = default;
  virtual void release() = 0;
  // Does the work; failures are exceptions. It returns nothing: the
  // implementations report only through their outputs and exceptions.
  virtual void execute() = 0;

  // checkCancel, then execute, whose result it passes back.
  void run();
  // Throws OperationCancelledException when a checker is set and reports a
  // cancel.
  void checkCancel();

  // None of the three is owned.
  void setCancelChecker(CancelChecker* checker) { cancelChecker_ = checker; }
  CancelChecker* getCancelChecker() const { return cancelChecker_; }
  void setMessages(Messages* messages) { messages_ = messages; }
  Messages* getMessages() const { return messages_; }
  void setProgressSink(ProgressSink* sink) { progress_ = sink; }
  ProgressSink* getProgressSink() const { return progress_; }

 private:
  CancelChecker* cancelChecker_ = nullptr;
  ProgressSink* progress_ = nullptr;
  Messages* messages_ = nullptr;
};

// The base of the spatial-blocking implementation, which adds its other
// settings (connection, blocking files, level) itself.
class BlockingFunctionImplBase : public FunctionImplBase {
 public:
  // The table whose records are blocked.
  void setTableName(const decore::str_t& name) { tableName_ = name; }
  const decore::str_t& getTableName() const { return tableName_; }

 private:
  decore::str_t tableName_;
};

}  // namespace gpzef_utils
