// How deep the compiler may recurse. Program text that nests its constructs
// deeper, or a run whose cells call each other deeper (a recursion that
// never ends), stops with error 16 ("To many enclosing.") before the
// native stack runs out.
#pragma once

#include "Bixx/formula/compiler.h"

class TFdlComp::Nesting {
 public:
  static constexpr int kParseLimit = 256;
  static constexpr int kRunLimit = 2000;

  Nesting(TFdlComp& comp, int limit) : comp_(comp) { tooDeep_ = ++comp_.nesting_ > limit; }
  ~Nesting() { --comp_.nesting_; }
  Nesting(const Nesting&) = delete;
  Nesting& operator=(const Nesting&) = delete;

  bool tooDeep() const { return tooDeep_; }

 private:
  TFdlComp& comp_;
  bool tooDeep_;
};
