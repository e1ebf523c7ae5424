/*
 * Creates formatters, either from a pair of physical and logical type names or from a class GUID,
 * and maps GUIDs back to class and type names. Two constant tables drive it: kTypePairs leads from
 * names and format version to a GUID, and kClasses from a GUID to the function that builds the
 * object. createFormatter goes through both, ending in createFormatterByGuid, which also sets the
 * format version. logicalTypeOfPair runs the other way, building trial formatters to see which
 * GUID each reports. Unknown names or GUIDs give null.
 */
#include "container/formatters/formatter_factory.h"

#include <new>

#include "container/formatters/dbl_formatters.h"
#include "container/formatters/formatter_guids.h"
#include "container/formatters/guid_blob_time_formatters.h"
#include "container/formatters/int_formatters.h"
#include "container/formatters/shape_raster_formatters.h"
#include "container/formatters/string_formatters.h"
#include "platform/win/strings.h"

namespace zefdb_utils {

namespace {

using Create = VekFormatter* (*)(const GUID& guid, std::uint32_t codePage, std::uint32_t version);

// Gives the plain two-argument constructors the common Create signature by dropping the version.
// With nothrow, a failed allocation gives null, which createFormatterByGuid passes on.
template <typename T>
VekFormatter* make(const GUID& guid, std::uint32_t codePage, std::uint32_t) {
  return new (std::nothrow) T(guid, codePage);
}
// Needs its own function because this constructor takes the version as well.
VekFormatter* makeI32Str(const GUID& guid, std::uint32_t codePage, std::uint32_t version) {
  return new (std::nothrow) CI32StrFormatter(guid, codePage, version);
}
// One class serves two GUIDs; the template argument fixes which of the two shapes is built.
template <bool is64>
VekFormatter* makeShape(const GUID& guid, std::uint32_t codePage, std::uint32_t) {
  return new (std::nothrow) CShpShpFormatter(guid, codePage, is64);
}

// Links a GUID to its class. A new formatter needs a row here before createFormatterByGuid can
// build it, and a row in kTypePairs before type names can lead to it.
struct FormatterClass {
  const GUID* guid;
  const char* name;
  Create create;
};

// In ascending order of the first 32-bit word.
constexpr FormatterClass kClasses[] = {
    {&kStrI64FormatterGuid, "CStrI64Formatter", make<CStrI64Formatter>},
    {&kI64StrFormatterGuid, "CI64StrFormatter", make<CI64StrFormatter>},
    {&kStrFixFormatterGuid, "CStrFixFormatter", make<CStrFixFormatter>},
    {&kStrGuidFormatterGuid, "CStrGuidFormatter", make<CStrGuidFormatter>},
    {&kStrBlobFormatterGuid, "CStrBlobFormatter", make<CStrBlobFormatter>},
    {&kStrStrFormatterGuid, "CStrStrFormatter", make<CStrStrFormatter>},
    {&kI64I64FormatterGuid, "CI64I64Formatter", make<CI64I64Formatter>},
    {&kShape64FormatterGuid, "CShpShpFormatter (SHAPE64)", makeShape<true>},
    {&kStrI32FormatterGuid, "CStrI32Formatter", make<CStrI32Formatter>},
    {&kStrDblFormatterGuid, "CStrDblFormatter", make<CStrDblFormatter>},
    {&kStrOidFormatterGuid, "CStrOidFormatter", make<CStrOidFormatter>},
    {&kI32I16FormatterGuid, "CI32I16Formatter", make<CI32I16Formatter>},
    {&kStrI16FormatterGuid, "CStrI16Formatter", make<CStrI16Formatter>},
    {&kI32I32FormatterGuid, "CI32I32Formatter", make<CI32I32Formatter>},
    {&kShapeFormatterGuid, "CShpShpFormatter (SHAPE)", makeShape<false>},
    {&kRasterFormatterGuid, "CRasterFormatter", make<CRasterFormatter>},
    {&kDblDblFormatterGuid, "CDblDblFormatter", make<CDblDblFormatter>},
    {&kI32DateV2FormatterGuid, "CI32DateV2Formatter", make<CI32DateV2Formatter>},
    {&kDblFixFormatterGuid, "CDblFixFormatter", make<CDblFixFormatter>},
    {&kI32StrFormatterGuid, "CI32StrFormatter", makeI32Str},
    {&kTimeTimeFormatterGuid, "CTimeTimeFormatter", make<CTimeTimeFormatter>},
    {&kI32OidFormatterGuid, "CI32OidFormatter", make<CI32OidFormatter>},
    {&kDblStrFormatterGuid, "CDblStrFormatter", make<CDblStrFormatter>},
};

// A linear search that compares whole GUIDs, so the result does not depend on the order of the
// rows.
const FormatterClass* findClass(const GUID& guid) {
  for (const FormatterClass& row : kClasses) {
    if (IsEqualGUID(*row.guid, guid)) return &row;
  }
  return nullptr;
}

// One or two names, either of which matches.
struct Names {
  const WCHAR* first;
  const WCHAR* second = nullptr;
  // Compares case-sensitively; name must not be null. The second name is tried only where a row
  // has one.
  bool match(const WCHAR* name) const {
    return wcscmp(name, first) == 0 || (second != nullptr && wcscmp(name, second) == 0);
  }
};

// The first name is the one logicalTypeOfPair returns, so a field declared as INTEGER is reported
// as INT32.
constexpr Names kInt32{u"INT32", u"INTEGER"};
constexpr Names kFloat64{u"FLOAT64", u"FIXED"};

// One permitted combination of types, with the formatter for each side of the format change. A
// null on one side bars the pair there: INT32 with RASTER has a formatter only in the new format.
// globalId marks a pair that shares its GUID with another and differs by a flag on the object.
struct TypePair {
  Names physical;
  Names logical;
  const GUID* below2304;  // null: no formatter
  const GUID* from2304;
  bool globalId = false;
};

// Rows are searched from the top and the first match counts. The same pair can change class with
// the format: FLOAT64 to FLOAT32 uses the DblDbl formatter in the old one and DblFix in the new.
// The row for OID takes INT32 but not INTEGER.
constexpr TypePair kTypePairs[] = {
    {{u"INT64"}, {u"INT64"}, &kI64I64FormatterGuid, &kI64I64FormatterGuid},
    {{u"INT64"}, {u"STRING"}, &kI64StrFormatterGuid, &kI64StrFormatterGuid},
    {kInt32, {u"INT16"}, &kI32I32FormatterGuid, &kI32I16FormatterGuid},
    {kInt32, kInt32, &kI32I32FormatterGuid, &kI32I32FormatterGuid},
    {{u"INT32"}, {u"OID"}, &kI32OidFormatterGuid, &kI32OidFormatterGuid},
    {kInt32, {u"STRING"}, &kI32StrFormatterGuid, &kI32StrFormatterGuid},
    {kInt32, {u"DATETIME"}, &kI32DateV2FormatterGuid, nullptr},
    {kInt32, {u"RASTER"}, nullptr, &kRasterFormatterGuid},
    {{u"BLOB"}, {u"BLOB"}, nullptr, &kStrBlobFormatterGuid},
    {{u"STRING"}, {u"STRING"}, &kStrStrFormatterGuid, &kStrStrFormatterGuid},
    {{u"STRING"}, {u"GUID"}, &kStrGuidFormatterGuid, &kStrGuidFormatterGuid},
    {{u"STRING"}, {u"GlobalID"}, &kStrGuidFormatterGuid, &kStrGuidFormatterGuid, true},
    {{u"STRING"}, {u"BLOB"}, &kStrBlobFormatterGuid, &kStrBlobFormatterGuid},
    {{u"STRING"}, {u"INT16"}, &kStrI32FormatterGuid, &kStrI16FormatterGuid},
    {{u"STRING"}, kInt32, &kStrI32FormatterGuid, &kStrI32FormatterGuid},
    {{u"STRING"}, {u"INT64"}, &kStrI64FormatterGuid, &kStrI64FormatterGuid},
    {{u"STRING"}, {u"OID"}, &kStrOidFormatterGuid, &kStrOidFormatterGuid},
    {{u"STRING"}, {u"FLOAT32"}, &kStrDblFormatterGuid, &kStrFixFormatterGuid},
    {{u"STRING"}, kFloat64, &kStrDblFormatterGuid, &kStrDblFormatterGuid},
    {{u"STRING"}, {u"RASTER"}, nullptr, &kRasterFormatterGuid},
    {kFloat64, kFloat64, &kDblDblFormatterGuid, &kDblDblFormatterGuid},
    {kFloat64, {u"FLOAT32"}, &kDblDblFormatterGuid, &kDblFixFormatterGuid},
    {kFloat64, {u"STRING"}, &kDblStrFormatterGuid, &kDblStrFormatterGuid},
    {{u"DOUBLE"}, kFloat64, &kDblDblFormatterGuid, &kDblDblFormatterGuid},
    {{u"DOUBLE"}, {u"FLOAT32"}, &kDblDblFormatterGuid, &kDblFixFormatterGuid},
    {{u"SHAPE"}, {u"SHAPE"}, &kShapeFormatterGuid, &kShapeFormatterGuid},
    {{u"SHAPE64"}, {u"SHAPE64"}, &kShape64FormatterGuid, &kShape64FormatterGuid},
    {{u"DATETIME"}, {u"DATETIME"}, &kTimeTimeFormatterGuid, &kTimeTimeFormatterGuid},
};

// The boundary belongs to the new format: a version equal to kNewFormatVersion already takes
// from2304.
const GUID* formatterOf(const TypePair& pair, std::uint32_t version) {
  return version >= kNewFormatVersion ? pair.from2304 : pair.below2304;
}

}  // namespace

VekFormatter* createFormatter(std::uint32_t version, const WCHAR* physicalName, const WCHAR* logicalName) {
  for (const TypePair& pair : kTypePairs) {
    if (!pair.physical.match(physicalName) || !pair.logical.match(logicalName)) continue;
    const GUID* guid = formatterOf(pair, version);
    // The pair is known but has no formatter in this version, as with INT32 to DATETIME in the new
    // format; the search stops here.
    if (guid == nullptr) return nullptr;
    // The code page starts as 0, since type names carry none.
    VekFormatter* formatter = createFormatterByGuid(version, *guid, 0);
    // GUID and GlobalID fields get the same class, so this flag is what tells them apart.
    if (formatter != nullptr && pair.globalId) formatter->setGlobalIdFlag(true);
    return formatter;
  }
  return nullptr;
}

// The caller receives the object and must release it. Null means an unknown GUID or a failed
// allocation.
VekFormatter* createFormatterByGuid(std::uint32_t version, const GUID& guid, std::uint32_t codePage) {
  const FormatterClass* row = findClass(guid);
  if (row == nullptr) return nullptr;
  VekFormatter* formatter = row->create(guid, codePage, version);
  if (formatter != nullptr) formatter->setFormatVersion(version);
  return formatter;
}

// Returns a string literal from the table, so the pointer stays valid and must not be freed.
const char* formatterClassName(const GUID& guid) {
  const FormatterClass* row = findClass(guid);
  return row == nullptr ? nullptr : row->name;
}

// Finds the logical type for a stored formatter GUID by testing the rows with this physical type.
// The first row that fits wins, so rows sharing a GUID cannot be told apart: GUID stands before
// GlobalID, and GlobalID is never the answer.
const WCHAR* logicalTypeOfPair(std::uint32_t version, const WCHAR* physicalName, const GUID& formatterGuid) {
  for (const TypePair& pair : kTypePairs) {
    const GUID* guid = formatterOf(pair, version);
    if (guid == nullptr || !pair.physical.match(physicalName)) continue;
    // The GUID a formatter stores may differ from its class GUID.
    VekFormatter* formatter = createFormatterByGuid(version, *guid, 0);
    if (formatter == nullptr) continue;
    // The result is kept before release, because the GUID is reached through the formatter, and
    // the trial object is released whether it fits or not.
    const bool stored = IsEqualGUID(*formatter->getGuid(), formatterGuid);
    formatter->release();
    if (stored) return pair.logical.first;
  }
  return nullptr;
}

}  // namespace zefdb_utils
