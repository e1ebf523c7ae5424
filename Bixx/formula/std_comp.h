// TFdlStdComp: the compiler with the standard library of the formula
// language: the statements "return", "break" and "continue", every
// operator of the grammar, and the system, mathematical and text functions
// (builtins.h). Its name is "v4.1".
#pragma once

#include "Bixx/formula/compiler.h"

class TFdlStdComp : public TFdlComp {
 public:
  void registerFunctions() override;
};
