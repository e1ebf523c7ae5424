// The rows of the line kinds in the kind table (kind_columns): their
// columns and the rows their reader gives back for them.
#pragma once

#include <string>
#include <vector>

#include "testsupport/kind_columns.h"

namespace testsupport {

// Polylines and polygons of several parts, empty shapes, points without
// parts, the 32-bit extremes, and with data sets the first block of the
// counties and of the borders at a millionth of a degree. LINE and LINE64
// add nulls, Z, M, IDs, curves and multipatches, which the separated kinds
// refuse (their first column has empty shapes for nulls); the 64-bit kinds
// add points whose grid values pass 32 bits.
template <bool separated, bool wide>
std::vector<KindColumn> lineColumns(bool withDataSets);

// Each record with its points snapped as the compressor snaps them, as a
// polyline (the container's row leaves the type to the formatter) but for
// 9.x multipatches; V2 keeps points and parts alone.
std::vector<std::string> lineRows(const KindColumn& column, Layout layout);

}  // namespace testsupport
