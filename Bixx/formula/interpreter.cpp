// The interpreter: cells run recursively, every expression leaving its
// value in the result register. The stops of "return", "break" and
// "continue" (24 to 26) travel up as codes: loops take 25 and 26, procedure
// entries and run take 24.
//
// Storage that a reference may point at lives in FdlBlocks (value.h): a
// procedure's locals, a global's cell, an array's items. A reference that
// outlives its storage (to a local of a procedure that has returned, to an
// item of an array since replaced or freed) is dead: following it gives 23
// ("Left value expected.") instead of touching freed memory. A procedure
// whose result is a reference into its own locals returns the value
// instead, so «proc f; var l; l := 5;» gives 5.
#include "Bixx/formula/compiler.h"
#include "Bixx/formula/error_codes.h"
#include "Bixx/formula/nesting.h"

namespace {

bool isStop(int code) {
  return code == kFdlStoppedByReturn || code == kFdlStoppedByBreak || code == kFdlStoppedByContinue;
}

// Pushes an activation on an entry cell for the lifetime of the scope.
class Activation {
 public:
  Activation(TFdlCell& entry, std::uint32_t locals) : entry_(entry) {
    if (locals) frame_.locals = FdlBlockOwner(locals);
    frame_.previous = entry.frame;
    entry.frame = &frame_;
  }
  ~Activation() { entry_.frame = frame_.previous; }
  Activation(const Activation&) = delete;
  Activation& operator=(const Activation&) = delete;

  // Null for an entry without locals (a unit's body).
  FdlBlock* locals() { return frame_.locals.get(); }

 private:
  TFdlCell& entry_;
  TFdlFrame frame_;
};

// Indexes count from 0: item i is element i + 1 of the array's block.
bool validIndex(const TResult& index, const TResult& array) {
  return index.isInteger() && index.integerValue() >= 0 && index.integerValue() < array.arrayCount();
}

}  // namespace

int TFdlComp::run() {
  ensureRegistered();
  errorCode_ = 0;
  errorPosition_ = 0;
  for (std::uint32_t i = 0; i < cellCount(); ++i) {
    if (at(i).kind != TFdlCell::kUnitBody) continue;
    const int code = execute(i);
    if (code != 0 && code != kFdlStoppedByReturn) return code;
  }
  errorPosition_ = 0;
  if (entryCell_ >= cellCount()) return fail(kFdlBadFunction);
  return execute(entryCell_);
}

// The error position names the innermost failing construct: the first cell
// that notes a failure sets it. Stops are no failures.
int TFdlComp::noteFailure(const TFdlCell& cell, int code) {
  if (code != 0 && !isStop(code) && errorPosition_ == 0) errorPosition_ = cell.sourcePosition;
  return code;
}

int TFdlComp::execute(std::uint32_t index) {
  const Nesting nesting(*this, Nesting::kRunLimit);
  if (nesting.tooDeep()) return fail(noteFailure(at(index), kFdlTooDeep));
  int code = 0;
  for (bool passOn = true; passOn;) {
    passOn = false;
    TFdlCell& cell = at(index);
    if (cell.sourcePosition) position_ = cell.sourcePosition;
    switch (cell.kind) {
      case TFdlCell::kProcedureEntry:
      case TFdlCell::kUnitBody:
        code = executeEntry(cell);
        break;
      case TFdlCell::kProcedureCall: {
        std::vector<TResult> arguments;
        code = noteFailure(cell, evaluateArguments(cell, arguments));
        if (code) break;
        at(cell.target).arguments = std::move(arguments);
        index = cell.target;
        passOn = true;
        break;
      }
      case TFdlCell::kConstant:
      case TFdlCell::kGlobalStorage:
      case TFdlCell::kProcedureReference:
        result_ = cell.value();
        code = 0;
        break;
      case TFdlCell::kField:
        code = resolveField(cell.value().textValue());
        break;
      case TFdlCell::kBuiltinCall:
        code = executeBuiltin(cell);
        break;
      case TFdlCell::kVariableRead:
        code = noteFailure(cell, executeRead(cell));
        break;
      case TFdlCell::kBlock:
        code = 0;
        for (std::uint32_t statement : cell.operands) {
          if ((code = execute(statement)) != 0) break;
        }
        break;
      case TFdlCell::kAssignment:
        code = noteFailure(cell, executeAssignment(cell));
        break;
      case TFdlCell::kIf: {
        bool holds;
        code = testCondition(cell.operands[0], holds);
        if (code || (!holds && cell.target != 3)) break;
        index = cell.operands[holds ? 1 : 2];
        passOn = true;
        break;
      }
      case TFdlCell::kVariableReference:
        code = noteFailure(cell, executeReference(cell));
        break;
      case TFdlCell::kFor:
        code = executeFor(cell);
        break;
      case TFdlCell::kWhile:
        code = executeWhile(cell);
        break;
      case TFdlCell::kRepeat:
        code = executeRepeat(cell);
        break;
      default:
        code = noteFailure(cell, kFdlBadFunction);
    }
  }
  return fail(code);
}

int TFdlComp::executeEntry(TFdlCell& cell) {
  // Entered without the arguments its parameters need: by "call", or by a
  // call of another parameter count.
  if (cell.count != 0 && (!cell.arguments || cell.arguments->size() != cell.count)) return kFdlBadFunction;
  Activation activation(cell, cell.target);
  for (std::uint32_t i = 0; i < cell.count; ++i) activation.locals()->at(i) = std::move((*cell.arguments)[i]);
  cell.arguments.reset();
  const int code = execute(cell.operands[0]);
  if (result_.isReference() && activation.locals() && activation.locals()->holdsTargetOf(result_)) {
    TResult value = *result_.target();
    result_ = std::move(value);
  }
  return code == kFdlStoppedByReturn ? 0 : code;
}

int TFdlComp::evaluateArguments(const TFdlCell& cell, std::vector<TResult>& arguments) {
  arguments.reserve(cell.operands.size());
  for (std::uint32_t operand : cell.operands) {
    if (int code = execute(operand)) return code;
    arguments.push_back(std::move(result_));
  }
  return 0;
}

int TFdlComp::executeBuiltin(TFdlCell& cell) {
  // Most built-ins take few arguments: those stay on the stack.
  constexpr std::size_t kInline = 4;
  TResult inlineArguments[kInline];
  std::vector<TResult> manyArguments(cell.operands.size() > kInline ? cell.operands.size() : 0);
  TResult* arguments = manyArguments.empty() ? inlineArguments : manyArguments.data();
  for (std::size_t i = 0; i < cell.operands.size(); ++i) {
    if (int code = execute(cell.operands[i])) return noteFailure(cell, code);
    arguments[i] = std::move(result_);
  }
  result_.clear();
  return noteFailure(cell, symbols_[cell.target].handler(result_, arguments, *this));
}

// A variable's storage: a global's cell, or the slot of a local in the
// newest activation of its procedure; 3 when that procedure is not running.
int TFdlComp::findStorage(const TFdlCell& cell, FdlBlock*& block, std::uint32_t& index) {
  TFdlCell& declaring = at(cell.target);
  if (declaring.kind == TFdlCell::kGlobalStorage) {
    block = declaring.constant.get();
    index = 0;
    return 0;
  }
  if (!declaring.frame || !declaring.frame->locals.get() || cell.count >= declaring.frame->locals->size())
    return kFdlBadFunction;
  block = declaring.frame->locals.get();
  index = cell.count;
  return 0;
}

int TFdlComp::executeRead(TFdlCell& cell) {
  FdlBlock* block;
  std::uint32_t slot;
  if (int code = findStorage(cell, block, slot)) return code;
  result_ = block->at(slot);
  if (result_.isReference()) {
    const TResult* referenced = result_.target();
    if (!referenced) return kFdlLeftValueExpected;
    TResult value = *referenced;
    result_ = std::move(value);
  }
  if (cell.indexCount == 0) return 0;
  if (!result_.isArray()) return kFdlTypeMismatch;
  TResult array = std::move(result_);
  if (int code = execute(cell.operands[0])) return code;
  if (!validIndex(result_, array)) return kFdlTypeMismatch;
  result_ = std::move(array.item(static_cast<std::uint32_t>(result_.integerValue())));
  return 0;
}

int TFdlComp::executeReference(TFdlCell& cell) {
  // The index first: its code may replace the array it indexes.
  TResult index;
  if (cell.indexCount) {
    if (int code = execute(cell.operands[0])) return code;
    index = std::move(result_);
  }
  FdlBlock* block;
  std::uint32_t slot;
  if (int code = findStorage(cell, block, slot)) return code;
  TResult reference = block->at(slot).isReference() ? block->at(slot) : TResult::referenceTo(*block, slot);
  TResult* referenced = reference.target();
  if (!referenced) return kFdlLeftValueExpected;
  if (cell.indexCount) {
    if (!referenced->isArray() || !validIndex(index, *referenced)) return kFdlTypeMismatch;
    reference = TResult::referenceTo(referenced->arrayBlock(), static_cast<std::uint32_t>(index.integerValue()) + 1);
  }
  result_ = std::move(reference);
  return 0;
}

int TFdlComp::executeAssignment(TFdlCell& cell) {
  if (int code = execute(cell.operands[1])) return code;
  TResult value = std::move(result_);
  if (int code = execute(cell.operands[0])) return code;
  TResult* target = result_.isReference() ? result_.target() : nullptr;
  if (!target) return kFdlLeftValueExpected;
  *target = std::move(value);
  return 0;
}

// A condition must be a boolean or null; it holds for a boolean not 0.
int TFdlComp::testCondition(std::uint32_t cell, bool& holds) {
  if (int code = execute(cell)) return code;
  if (!result_.isBoolean() && !result_.isNull()) return kFdlTypeMismatch;
  holds = result_.isBoolean() && result_.word() != 0;
  return 0;
}

// A loop's body: "break" ends the loop (stop, code 0), "continue" goes on.
// The failures of a while or repeat body are noted at the loop.
int TFdlComp::executeLoopBody(const TFdlCell& loop, std::uint32_t body, bool& stop) {
  const int code = execute(body);
  stop = code == kFdlStoppedByBreak;
  if (code == kFdlStoppedByBreak || code == kFdlStoppedByContinue) return 0;
  return loop.kind == TFdlCell::kFor ? code : noteFailure(loop, code);
}

int TFdlComp::executeFor(TFdlCell& cell) {
  const std::uint32_t flags = cell.target;
  if (flags & 1) {
    if (int code = execute(cell.operands[0])) return code;
  }
  for (;;) {
    bool holds = true, stop = false;
    if (flags & 2) {
      if (int code = testCondition(cell.operands[1], holds)) return code;
      if (!holds) return 0;
    }
    if (flags & 8) {
      if (int code = executeLoopBody(cell, cell.operands[3], stop)) return code;
      if (stop) return 0;
    }
    if (flags & 4) {
      if (int code = execute(cell.operands[2])) return code;
    }
  }
}

int TFdlComp::executeWhile(TFdlCell& cell) {
  for (;;) {
    bool holds = true, stop = false;
    if (cell.target & 1) {
      if (int code = testCondition(cell.operands[0], holds)) return code;
      if (!holds) return 0;
    }
    if (cell.target & 2) {
      if (int code = executeLoopBody(cell, cell.operands[1], stop)) return code;
      if (stop) return 0;
    }
  }
}

int TFdlComp::executeRepeat(TFdlCell& cell) {
  for (;;) {
    bool holds = false, stop = false;
    if (cell.target & 1) {
      if (int code = executeLoopBody(cell, cell.operands[0], stop)) return code;
      if (stop) return 0;
    }
    if (cell.target & 2) {
      if (int code = testCondition(cell.operands[1], holds)) return code;
      if (holds) return 0;
    }
  }
}
