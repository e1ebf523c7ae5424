/*
 * Drops warnings that have no text or no sink, and turns a cancel reported by the checker into an
 * exception, before execute starts or between its steps.
 */
#include "core/tool_utils.h"

namespace gpzef_utils {

void Messages::addNonEmptyWarning(const decore::str_t& text) {
  if (!text.isEmpty()) addWarning(text);
}

void Messages::addNonEmptyWarning(Messages* sink, const decore::str_t& text) {
  if (sink) sink->addNonEmptyWarning(text);
}

const char* OperationCancelledException::what() const noexcept { return "Operation was cancelled"; }

void FunctionImplBase::run() {
  checkCancel();
  return execute();
}

void FunctionImplBase::checkCancel() {
  // Without a checker the work simply goes on.
  if (cancelChecker_ && cancelChecker_->isCancelled()) throw OperationCancelledException();
}

}  // namespace gpzef_utils
