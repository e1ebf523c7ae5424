// The families of the column benchmark, one file each. A family runs over
// one data column at a time and prints its JSON lines.
#pragma once

#include <cstdint>
#include <vector>

#include "testsupport/data_columns.h"

namespace bench {

using FamilyBench = void (*)(const testsupport::DataColumn& source, const std::vector<std::int64_t>& values);

void benchNumlen(const testsupport::DataColumn& source, const std::vector<std::int64_t>& values);
void benchRlenumlen(const testsupport::DataColumn& source, const std::vector<std::int64_t>& values);

// Families over columns of their own choice (texts, doubles, date-times,
// ranges, points), run once each.
using OwnColumnsBench = void (*)();

void benchWord();
void benchSymbol();
void benchFreqWord();
void benchBlob();
void benchDouble();
void benchFixed();
void benchDateTime();
void benchRange();
void benchPoint();
void benchLine();

}  // namespace bench
