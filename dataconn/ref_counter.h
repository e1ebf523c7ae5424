// Reference counting of the framework's objects (connection manager,
// connections, task manager, tasks, queries, results), held through
// gpzef::RefPtr (core/ref_ptr.h).
//
// Every interface derives from IRefCounter; every concrete class derives
// from RefCounterImpl over its main interface, which mixes in the counter.
// A new object has one reference, its creator's. A factory hands that one
// to its caller; a getter of an existing object adds one for the caller; a
// RefPtr passed by value carries the caller's copy, which the callee drops;
// an object stored by another holds one reference for as long as it keeps
// it. The object is destroyed in the thread that drops the last reference.
#pragma once

#include <atomic>
#include <cstdint>

namespace gpzef {

class IRefCounter {
 public:
  virtual ~IRefCounter() = default;
  virtual void addRef() = 0;
  virtual void release() = 0;
};

class RefCounter {
 public:
  RefCounter() = default;
  RefCounter(const RefCounter&) = delete;
  RefCounter& operator=(const RefCounter&) = delete;
  virtual ~RefCounter() = default;

  // Safe from any thread.
  virtual void addRef() { count_.fetch_add(1, std::memory_order_relaxed); }
  // Destroys the complete object when the count reaches 0.
  virtual void release() {
    if (dropReference()) delete this;
  }

 protected:
  // True when the last reference went.
  bool dropReference() { return count_.fetch_sub(1, std::memory_order_acq_rel) == 1; }

 private:
  std::atomic<std::int32_t> count_{1};
};

// The interface's addRef and release are the counter's. The object is
// deleted through the interface, the first base: a compiler that guesses
// the destructor then frees the object's own address, not the counter's.
template <typename Interface>
class RefCounterImpl : public Interface, public RefCounter {
 public:
  void addRef() override { RefCounter::addRef(); }
  void release() override {
    if (dropReference()) delete this;
  }
};

}  // namespace gpzef
