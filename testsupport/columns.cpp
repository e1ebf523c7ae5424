/*
 * Names the input forms for output and hands out a variant column's current cell.
 */
#include "testsupport/columns.h"

namespace testsupport {

const char* inputFormName(InputForm form) {
  switch (form) {
    case InputForm::variants:
      return "variants";
    case InputForm::flaggedArray:
      return "flagged array";
    case InputForm::plainArray:
      return "plain array";
  }
  return "?";
}

bool VariantColumn::getValue(decore::gis_variant_t* out) {
  *out = cells_[position_];
  // True means that the cell is null, not that a value was read.
  return cells_[position_].IsNull() != nullptr;
}

}  // namespace testsupport
