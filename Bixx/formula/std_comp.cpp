/*
 * Adds groups 1 to 4 of built-in functions on top of the base compiler's registration.
 */
#include "Bixx/formula/std_comp.h"

#include "Bixx/formula/builtins.h"

void TFdlStdComp::registerFunctions() {
  TFdlComp::registerFunctions();
  addFunctions(1, fdl::statementsAndOperators());
  addFunctions(2, fdl::systemFunctions());
  addFunctions(3, fdl::mathFunctions());
  addFunctions(4, fdl::textFunctions());
  setVersion(u"1");
}
