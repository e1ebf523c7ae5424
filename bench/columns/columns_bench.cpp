// The column benchmark: every family of the tables below over the real
// columns of the shared data sets, cut into blocks of 1000 rows as the
// pipeline cuts them: the integer families over the integer columns, the
// others (texts, doubles, date-times, ranges, points, lines) over columns of their own. One JSON line per kind, layout and
// column; every line starts with
//   kind, column                       what was measured; the integer
//   sorted, null_every                 families' column as it comes or
//                                      sorted, with every n-th value null
//                                      (0: none)
//   values, blocks, raw_bytes          its size
// and carries the family's figures: output bytes and speeds of the kind and
// of zstd (level 3) over the same bytes, compression and decompression alike
// (the keys in each family's file). Each speed is the median of 15 passes on
// one thread; the passes of a line's measurements take turns, so that a busy
// machine slows all of them alike. Every decoded block is checked against
// what went in, zstd's too.
#include <string>

#include "bench/columns/families.h"

namespace {

struct Family {
  const char* name;
  bench::FamilyBench run;
};

const Family kFamilies[] = {
    {"NUMLEN", bench::benchNumlen},
    {"RLENUMLEN", bench::benchRlenumlen},
};

// Each over the data columns it names.
struct OwnColumnsFamily {
  const char* name;
  bench::OwnColumnsBench run;
};

const OwnColumnsFamily kOwnColumnsFamilies[] = {
    {"WORD", bench::benchWord},
    {"SYMBOL", bench::benchSymbol},
    {"FREQWORD", bench::benchFreqWord},
    {"BLOB", bench::benchBlob},
    {"DOUBLE", bench::benchDouble},
    {"FIXED", bench::benchFixed},
    {"DATETIME", bench::benchDateTime},
    {"RANGE", bench::benchRange},
    {"POINT", bench::benchPoint},
    {"LINE", bench::benchLine},
};

}  // namespace

int main(int argc, char** argv) {
  // A family named on the command line runs alone.
  const std::string only = argc > 1 ? argv[1] : "";
  for (const testsupport::DataColumn& source : testsupport::kDataColumns) {
    const std::vector<std::int64_t> values = testsupport::readDataColumn(source);
    for (const Family& family : kFamilies)
      if (only.empty() || only == family.name) family.run(source, values);
  }
  for (const OwnColumnsFamily& family : kOwnColumnsFamilies)
    if (only.empty() || only == family.name) family.run();
  return 0;
}
