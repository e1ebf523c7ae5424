// The compression-parameter model: the defaults of every field type at both
// versions, extended parameters, merging, iteration, the debug texts and
// the version change.
#include "sources/compress/GpZefCompressionParams.h"

#include <gtest/gtest.h>

#include <clocale>
#include <sstream>
#include <string>
#include <vector>

#include "container/formatters/formatter_factory.h"
#include "core/exception.h"
#include "core/tests/test_text.h"
#include "core/variant_visitors.h"
#include "sources/compress/tests/failures.h"
#include "sources/compress/GpZefCompressorsInfo.h"

using namespace gpzefparams;
using decore::str_t;

namespace {

// Three outcomes stay apart: "-" for a null GUID, the class name for a known one, and "unknown"
// for a GUID that has no name. An unexpected formatter then fails a comparison visibly instead of
// passing for none.
std::string formatterName(const GUID& guid) {
  const char* name = zefdb_utils::formatterClassName(guid);
  return utils::Guid(guid).isNull() ? "-" : name ? name : "unknown";
}

// A null GUID is shown as "-" without asking CompressorsInfo for a name.
std::string compressorName(const Compressor& compressor) {
  return utils::Guid(compressor.getGuid()).isNull() ? "-" : decore::toUtf8(gpzef::CompressorsInfo::getName(compressor.getGuid()).c_str());
}

// type, name, width, precision, null value and formatter of a new field.
std::string defaultsOf(std::int32_t code, std::uint32_t version) {
  // The text is built from what the field reports and not from the code passed in, so a code that
  // is no type shows up as -1.
  LogicalField field(code, u"F", version);
  return std::to_string(field.getType()) + " " + decore::toUtf8(getFieldTypeName(field.getType()).c_str()) + " " +
         std::to_string(field.getWidth()) + " " + std::to_string(field.getPrecision()) + " [" +
         decore::toUtf8(field.getNullValue().c_str()) + "] " + formatterName(field.getFormatterGuid());
}

// Runs one code past each end of the range, so -1, 0 and 15 show what happens to a code that is no
// field type.
std::vector<std::string> defaultsOfEveryCode(std::uint32_t version) {
  std::vector<std::string> rows;
  for (std::int32_t code = -1; code <= 15; ++code) rows.push_back(defaultsOf(code, version));
  return rows;
}

// Comparing whole tables makes a changed default show up as one differing row. Between the
// versions only the formatters differ. SmallInt, for example, moves from CI32I32Formatter to
// CI32I16Formatter, and Raster, Extent, Int64 and OID have a formatter only at 2304.
TEST(LogicalField, DefaultsOfEveryTypeAtBothVersions) {
  // Codes 12 and 14 keep their number and get a width of 32 although they have no name of their
  // own. The text is the same one that getFieldTypeName returns for codes it doesn't know.
  const char* unknown = "Unknown field type";
  EXPECT_EQ(defaultsOfEveryCode(512),
            (std::vector<std::string>{
                "-1 Undefined 0 0 [] -",
                "-1 Undefined 0 0 [] -",  // code 0 is no type
                "1 SmallInt 5 0 [0x7FFF] CI32I32Formatter",
                "2 Integer 10 0 [0x7FFFFFFF] CI32I32Formatter",
                "3 Float 13 7 [0x7FFFFFFF] CDblDblFormatter",
                "4 Double 19 15 [0x7FFFFFFFFFFFFFFF] CStrDblFormatter",
                "5 String 255 0 [0x0001] CStrStrFormatter",
                "6 Blob 0 0 [] CStrStrFormatter",
                "7 Date 255 0 [0xFFFFFFFF] CI32DateV2Formatter",
                "8 Shape 0 0 [] CShpShpFormatter (SHAPE)",
                "9 Raster 1024 0 [] -",
                "10 Extent 0 0 [] -",
                "11 Int64 19 0 [0x7FFFFFFFFFFFFFFF] -",
                std::string("12 ") + unknown + " 32 0 [] CStrStrFormatter",
                "13 OID 10 0 [0x7FFFFFFF] -",
                std::string("14 ") + unknown + " 32 0 [] CStrStrFormatter",
                "-1 Undefined 0 0 [] -",  // 15
            }));
  EXPECT_EQ(defaultsOfEveryCode(2304),
            (std::vector<std::string>{
                "-1 Undefined 0 0 [] -",
                "-1 Undefined 0 0 [] -",
                "1 SmallInt 5 0 [0x7FFF] CI32I16Formatter",
                "2 Integer 10 0 [0x7FFFFFFF] CI32I32Formatter",
                "3 Float 13 7 [0x7FFFFFFF] CDblFixFormatter",
                "4 Double 19 15 [0x7FFFFFFFFFFFFFFF] CDblDblFormatter",
                "5 String 255 0 [0x0001] CStrStrFormatter",
                "6 Blob 0 0 [] CStrBlobFormatter",
                "7 Date 255 0 [0xFFFFFFFF] CTimeTimeFormatter",
                "8 Shape 0 0 [] CShpShpFormatter (SHAPE)",
                "9 Raster 1024 0 [] CRasterFormatter",
                "10 Extent 0 0 [] CRasterFormatter",
                "11 Int64 19 0 [0x7FFFFFFFFFFFFFFF] CI64I64Formatter",
                std::string("12 ") + unknown + " 32 0 [] CStrGuidFormatter",
                "13 OID 10 0 [0x7FFFFFFF] CI32OidFormatter",
                std::string("14 ") + unknown + " 32 0 [] CStrGuidFormatter",
                "-1 Undefined 0 0 [] -",
            }));
  // Code 0 has no name here, yet a field built with it reads Undefined, because its type was set
  // to -1 first. -2 shows that not every negative code is Undefined.
  EXPECT_EQ(getFieldTypeName(0), u"Unknown field type");
  EXPECT_EQ(getFieldTypeName(-2), u"Unknown field type");
}

TEST(ParametersSet, ReservedNamesAreRefusedAndTheSetStaysAsItWas) {
  LogicalField field(kFieldInteger, u"A", 512);
  Compressor compressor(field, 512, 0, 0);
  // Turns failureOf's "no failure" into "stored", so accepted and refused names can be checked in
  // the same form.
  auto refuses = [](ParametersSet& set, const char* name) {
    std::string failure = compress_tests::failureOf([&] { set.set_param(name, u"x"); });
    return failure == "no failure" ? std::string("stored") : failure;
  };
  // These names belong to the field's own properties. An extended parameter of the same name would
  // give one property two values, so the set refuses it and stores nothing.
  for (const char* name : {"type", "name", "src_name", "width", "precision", "formatter_guid", "formatter_params",
                           "nullable", "null_value"}) {
    EXPECT_EQ(refuses(field, name), std::string("ParametersSet::set_param: Extended parameter '") + name +
                                        "' is already exists");
    EXPECT_FALSE(field.has_param(name));
  }
  EXPECT_EQ(refuses(compressor, "type"), "ParametersSet::set_param: Extended parameter 'type' is already exists");
  // The same name that a field refuses is accepted here: the reserved names depend on the kind of
  // set, not on ParametersSet alone.
  EXPECT_EQ(refuses(compressor, "name"), "stored") << "a compressor reserves only its type";
  EXPECT_EQ(refuses(field, "zflag"), "stored");
  EXPECT_EQ(refuses(compressor, "zflag"), "stored");
  EXPECT_EQ(compressor.get_param("zflag"), u"x");
}

TEST(ParametersSet, ValuesAndTheirTextForms) {
  ParametersSet set;
  set.set_param("text", u"", false);
  EXPECT_TRUE(set.has_param("text")) << "an empty value is stored unless asked otherwise";
  // With true as the last argument an empty value doesn't just skip the write; it removes the
  // value stored before.
  set.set_param("text", u"", true);
  EXPECT_FALSE(set.has_param("text"));

  set.set_param("flag", true);
  set.set_param("upper", u"TRUE");
  EXPECT_EQ(set.get_param("flag"), u"true");
  EXPECT_TRUE(set.get_param("flag", false));
  EXPECT_FALSE(set.get_param("upper", true)) << "only the exact text true is true";
  EXPECT_TRUE(set.get_param("absent", true));

  set.set_param("number", -42);
  set.set_param("junk", u"abc");
  EXPECT_EQ(set.get_param("number"), u"-42");
  EXPECT_EQ(set.get_param("number", 0), -42);
  // The default of 7 applies to an absent key. A text that is present but no number reads as 0, so
  // a caller can't rely on the default to catch bad input.
  EXPECT_EQ(set.get_param("junk", 7), 0) << "read as the runtime's _wtoi reads it";
  EXPECT_EQ(set.get_param("absent", 7), 7);

  // Doubles are stored as the hex digits of their bits, so they read back exactly. For 0.5 the
  // sign is 0, the exponent field 1022, which is 0x3FE, and the fraction 0. Decimal text such as
  // 1.25 is accepted when reading.
  set.set_param("half", 0.5);
  EXPECT_EQ(set.get_param("half"), u"0x3FE0000000000000");
  EXPECT_EQ(set.get_param("half", 0.0), 0.5);
  set.set_param("decimal", u"1.25");
  // Copied into a string because setlocale may reuse its buffer on the next call. The copy is what
  // restores the locale below.
  const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
  // In this locale the decimal separator is a comma, so a conversion that follows the locale would
  // stop at the point and give 1. The test needs this locale on the machine and stops here if it
  // can't be set.
  ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr);
  EXPECT_EQ(set.get_param("decimal", 0.0), 1.25) << "the decimal point whatever the user's separator";
  std::setlocale(LC_NUMERIC, saved.c_str());
  set.set_param("badhex", u"0xZZ");
  // Unlike junk read as an integer, a bad hex text fails instead of giving 0 or the default.
  EXPECT_THROW(set.get_param("badhex", 0.0), decore::Exception);
  EXPECT_EQ(set.get_param("absent"), u"");
  EXPECT_EQ(set.get_param("absent", str_t(u"d")), u"d");
}

// One physical field per logical field, at 512 as the selection builds them.
PhysicalField physicalOf(std::int32_t type, const str_t& name, bool nullable = true, std::uint32_t shapeType = 0,
                         std::uint32_t version = 512) {
  // Nullability is set before the physical field is built, because the new compressor's zflag
  // follows it: a field that isn't nullable starts with false. Setting it afterwards would leave
  // the two out of step.
  LogicalField field(type, name, version);
  field.setNullable(nullable);
  return PhysicalField(field, version, shapeType, 0);
}

TEST(CompressParameters, MergeCarriesNullabilityAndSetsZflag) {
  CompressParameters analysis(2304), fast(2304);
  // Two logical fields share one compressor here, so the merge has to look at each of them and not
  // just at the first.
  PhysicalField pair = physicalOf(kFieldInteger, u"A", false);
  pair.addLogicalField(LogicalField(kFieldInteger, u"B", 2304));
  pair.getLogicalField(1).setNullable(false);
  analysis.addPhysicalField(pair);
  analysis.addPhysicalField(physicalOf(kFieldString, u"C", false));
  fast.addPhysicalField(physicalOf(kFieldInteger, u"A", true));
  fast.addPhysicalField(physicalOf(kFieldInteger, u"b", true));  // names match case-sensitively

  // The first flag copies nullability from matching fields. A becomes nullable, while B stays as
  // it was because the other set has a lower-case b. With one of its two fields not nullable, the
  // pair ends with zflag false. C has no match and stays unchanged.
  analysis.merge(fast, true, false);
  EXPECT_TRUE(analysis.getPhysicalField(0).getLogicalField(0).isNullable());
  EXPECT_FALSE(analysis.getPhysicalField(0).getLogicalField(1).isNullable());
  EXPECT_EQ(analysis.getPhysicalField(0).getCompressor().get_param("zflag"), u"false");
  EXPECT_EQ(analysis.getPhysicalField(1).getCompressor().get_param("zflag"), u"false");

  // Without copying, a zflag that is there stays; a missing one follows the fields.
  CompressParameters plain(2304);
  plain.addPhysicalField(physicalOf(kFieldInteger, u"A", false));
  PhysicalField bare = physicalOf(kFieldInteger, u"B", true);
  // A compressor with a null GUID replaces the default one, so this field enters the merge without
  // the zflag that its nullability would have given it.
  bare.setCompressor(Compressor(GUID_NULL, 2304));
  plain.addPhysicalField(bare);
  // Set against the field's own nullability, so if the merge recomputed the flag, the true would
  // turn to false and show it.
  plain.getPhysicalField(0).getCompressor().set_param("zflag", true);
  plain.mergeFields(fast, false);
  EXPECT_EQ(plain.getPhysicalField(0).getCompressor().get_param("zflag"), u"true");
  EXPECT_EQ(plain.getPhysicalField(1).getCompressor().get_param("zflag"), u"true");
}

// Had the first A been applied before the second was noticed, the target's field would have become
// nullable. The checks after the failure rule out such a half-done merge.
TEST(CompressParameters, ADuplicatedFieldIsRefusedBeforeAnythingChanges) {
  CompressParameters target(2304), other(2304);
  target.addPhysicalField(physicalOf(kFieldInteger, u"A", false));
  other.addPhysicalField(physicalOf(kFieldInteger, u"A", true));
  other.addPhysicalField(physicalOf(kFieldInteger, u"A", true));
  EXPECT_EQ(compress_tests::failureOf([&] { target.mergeFields(other, true); }),
            "Compression parameters for field A are duplicated.");
  EXPECT_FALSE(target.getPhysicalField(0).getLogicalField(0).isNullable());
  EXPECT_EQ(target.getPhysicalField(0).getCompressor().get_param("zflag"), u"false");
}

// A shape field's compressor with the given geometry parameters.
CompressParameters withShape(const std::vector<std::pair<const char*, double>>& geometry, bool shapeFirst = true) {
  // With shapeFirst false an integer field takes index 0 and the shape moves to index 1. A merge
  // that paired fields by position would then miss it, so the shape field has to be found by its
  // type.
  CompressParameters parameters(2304);
  PhysicalField shape = physicalOf(kFieldShape, u"SHAPE", true, 3, 2304);
  for (auto [name, value] : geometry) shape.getCompressor().set_param(name, value);
  if (!shapeFirst) parameters.addPhysicalField(physicalOf(kFieldInteger, u"OID"));
  parameters.addPhysicalField(shape);
  return parameters;
}

// gridsize shiftx shifty shiftz precision compressormustbe64bits, "-" for
// an absent key.
std::string geometryOf(const Compressor& compressor) {
  // Grid size and shifts are read as doubles and printed as decimals, because their stored form is
  // the hex text of their bits. The last two keys are printed as stored.
  std::ostringstream out;
  for (const char* key : {"gridsize", "shiftx", "shifty", "shiftz"}) {
    if (compressor.has_param(key)) {
      out << compressor.get_param(key, 0.0) << ' ';
    } else {
      out << "- ";
    }
  }
  for (const char* key : {"precision", "compressormustbe64bits"}) {
    out << (compressor.has_param(key) ? decore::toUtf8(compressor.get_param(key).c_str()) : "-") << ' ';
  }
  // Each value was written with a blank behind it, so the last character is removed to match the
  // expected texts.
  std::string text = out.str();
  text.pop_back();
  return text;
}

TEST(CompressParameters, MergeTakesTheShapeFieldsGeometry) {
  using Geometry = std::vector<std::pair<const char*, double>>;
  struct Case {
    const char* what;
    Geometry here, other;
    bool overwrite;
    const char* expected;
  };
  // In the pair case the 7 is replaced by 1 although shiftx was present, because its shifty was
  // missing and the pair is taken as a whole. A source with shiftx alone gives nothing. The text
  // false appears for compressormustbe64bits in the cases that take the source's gridsize, and "-"
  // in the others.
  const Case cases[] = {
      {"missing keys are taken", {}, {{"gridsize", 0.5}, {"shiftx", 1}, {"shifty", 2}, {"shiftz", 3}}, false,
       "0.5 1 2 3 15 false"},
      {"present keys stay", {{"gridsize", 0.25}, {"shiftx", 7}, {"shifty", 8}},
       {{"gridsize", 0.5}, {"shiftx", 1}, {"shifty", 2}}, false, "0.25 7 8 - 15 -"},
      {"overwrite takes them all", {{"gridsize", 0.25}, {"shiftx", 7}, {"shifty", 8}},
       {{"gridsize", 0.5}, {"shiftx", 1}, {"shifty", 2}}, true, "0.5 1 2 - 9 false"},
      {"the shifts go as a pair", {{"shiftx", 7}}, {{"shiftx", 1}, {"shifty", 2}}, false, "- 1 2 - 15 -"},
      {"half a pair is not taken", {}, {{"shiftx", 1}}, false, "- - - - 15 -"},
  };
  for (const Case& c : cases) {
    CompressParameters here = withShape(c.here), other = withShape(c.other, false);
    Compressor& source = other.getPhysicalField(1).getCompressor();
    // Precision 9 differs from the default 15 and is taken with overwrite only. The lock set next
    // must not reach the result in either mode.
    source.set_param("precision", 9);
    source.set_param("gridsizeislocked", true);
    here.merge(other, false, c.overwrite);
    const Compressor& merged = here.getPhysicalField(0).getCompressor();
    EXPECT_EQ(geometryOf(merged), c.expected) << c.what;
    EXPECT_FALSE(merged.has_param("gridsizeislocked")) << c.what;
  }

  CompressParameters noShape(2304);
  noShape.addPhysicalField(physicalOf(kFieldInteger, u"A"));
  CompressParameters shape = withShape({});
  // With neither copying nor overwriting, a grid size alone is enough to be taken, and the shifts
  // stay absent.
  shape.merge(withShape({{"gridsize", 0.5}}, true), false, false);
  // Overwriting must not write geometry to the first field merely because the target has no shape
  // field: the integer field stays without a gridsize.
  noShape.merge(withShape({{"gridsize", 0.5}}), false, true);
  EXPECT_FALSE(noShape.getPhysicalField(0).getCompressor().has_param("gridsize"));
  EXPECT_EQ(geometryOf(shape.getPhysicalField(0).getCompressor()), "0.5 - - - 15 false");
  CompressParameters onlyHere = withShape({});
  onlyHere.merge(noShape, false, true);
  EXPECT_EQ(geometryOf(onlyHere.getPhysicalField(0).getCompressor()), "- - - - 15 -")
      << "no geometry comes from a set without a shape field";
}

TEST(CompressParameters, FindsFieldsInIterationOrder) {
  CompressParameters parameters(2304);
  // A physical field can lose its last logical field and still stay in the set. Three of these are
  // placed at the start, in the middle and at the end, the positions where an iterator could stop
  // too early or return nothing.
  PhysicalField empty = physicalOf(kFieldInteger, u"GONE");
  empty.removeLogicalField(0);
  empty.removeLogicalField(5);  // nothing happens
  PhysicalField pair = physicalOf(kFieldInteger, u"A");
  pair.addLogicalField(LogicalField(kFieldShape, u"SHAPE2", 2304));  // a shape, but not first
  parameters.addPhysicalField(empty);
  parameters.addPhysicalField(pair);
  parameters.addPhysicalField(empty);
  parameters.addPhysicalField(physicalOf(kFieldOid, u"OBJECTID"));
  parameters.addPhysicalField(empty);
  // The shape search looks at the first logical field of a physical field, so SHAPE2, second in
  // its pair, isn't found. The search by type just below looks at all logical fields and returns
  // it.
  EXPECT_EQ(parameters.findShapeField(), -1);
  EXPECT_EQ(parameters.findFieldNameByType(kFieldOid), u"OBJECTID");
  EXPECT_EQ(parameters.findFieldNameByType(kFieldShape), u"SHAPE2");
  EXPECT_EQ(parameters.findFieldNameByType(kFieldDate), u"");

  std::vector<std::string> names;
  // A null current marks the end. The iterator skips physical fields without logical fields, so
  // the loop body needs no check for them.
  for (LogicalFieldIterator it(parameters); it.current(); it.next()) names.push_back(decore::toUtf8(it.current()->getName().c_str()));
  EXPECT_EQ(names, (std::vector<std::string>{"A", "SHAPE2", "OBJECTID"}));
  LogicalFieldIterator end(parameters);
  // There are three logical fields, so five steps go past the end twice over.
  for (int i = 0; i < 5; ++i) end.next();
  EXPECT_EQ(end.current(), nullptr) << "next after the end stays at the end";

  parameters.addPhysicalField(physicalOf(kFieldShape, u"SHAPE", true, 1));
  // The result is a physical index that counts the empty fields too: three empty ones, the pair
  // and OBJECTID come before it, which makes 5.
  EXPECT_EQ(parameters.findShapeField(), 5);
}

TEST(CompressParameters, DebugTexts) {
  // This field has a value in every optional part, so its text shows the full form. Its source
  // name was not set and equals its name.
  LogicalField field(kFieldDouble, u"D", 2304);
  field.setFormatterParams(u"fp");
  EXPECT_EQ(field.toString(),
            u"LogicalField(name(D),type(Double),src(D),width(19),prec(15),"
            u"formatter({850B72FE-5423-4BA1-8353-F36F7182AFA7}),f_params(fp),nullable,null(0x7FFFFFFFFFFFFFFF))");
  LogicalField plain(kFieldBlob, u"B", 512);
  // An empty source name leaves out src. The zero precision, missing formatter parameters, missing
  // nullability and empty null value disappear as well, while a width of 0 is still printed.
  plain.setSourceName(u"");
  plain.setNullable(false);
  EXPECT_EQ(plain.toString(), u"LogicalField(name(B),type(Blob),width(0),formatter({311007F4-40B6-418C-8F8C-AB0C96795C94}))");

  PhysicalField physical(plain, 512, 0, 0);
  physical.addLogicalField(field);
  EXPECT_EQ(physical.toString(), u"PhysicalField(compressor(),fields(\n\t\tLF[0](" + plain.toString() +
                                     u")\n\t\tLF[1](" + field.toString() + u")))");
  // Removing index 0 twice empties the field, because the second logical field moves down after
  // the first removal. The text then drops the whole fields part and not just its entries.
  physical.removeLogicalField(0);
  physical.removeLogicalField(0);
  EXPECT_EQ(physical.toString(), u"PhysicalField(compressor())");
}

// The compress tool's order: the parameters are made at 512, the selector
// gets 2304 before it builds a field, and its result replaces the tool's
// fields and version. No 512 default reaches the 2304 run.
TEST(CompressParameters, TheToolsOrderBuildsEveryFieldAt2304) {
  CompressParameters tool(512);
  CompressParameters selector(512);
  // The selector holds no fields yet, so the change sets the version alone and there are no
  // defaults to carry over.
  selector.setVersion(2304);
  CompressParameters result(selector.getVersion());
  for (std::int32_t type : {kFieldDouble, kFieldFloat, kFieldOid, kFieldDate}) {
    // Passing the version here is what matters: physicalOf would otherwise build the field with
    // the defaults of 512.
    PhysicalField field = physicalOf(type, u"F", true, 0, selector.getVersion());
    field.applyDefaultPrecision();
    result.addPhysicalField(field);
  }
  // The assignment replaces the version together with the fields, so the tool's own 512 is gone.
  tool = result;
  EXPECT_EQ(tool.getVersion(), 2304u);
  std::vector<std::string> pairs;
  for (std::size_t i = 0; i < tool.getPhysicalFieldCount(); ++i) {
    const PhysicalField& field = tool.getPhysicalField(i);
    pairs.push_back(compressorName(field.getCompressor()) + " " + formatterName(field.getLogicalField(0).getFormatterGuid()));
  }
  // At 512 the Double would have been SYMBOL with CStrDblFormatter, and the OID would have had no
  // formatter, so a leftover from that version would show in this list.
  EXPECT_EQ(pairs, (std::vector<std::string>{"DOUBLE CDblDblFormatter", "DOUBLE CDblFixFormatter",
                                             "NUMLEN32 CI32OidFormatter", "DATETIME CTimeTimeFormatter"}));
}

// Fields built at 512 and moved to 2304 take the defaults of 2304 where
// they still hold those of 512; a chosen pair, a group and a shape's
// compressor stay.
TEST(CompressParameters, SetVersionCarriesTheDefaultsThatDependOnIt) {
  CompressParameters parameters(512);
  parameters.addPhysicalField(physicalOf(kFieldDouble, u"D", true));
  parameters.addPhysicalField(physicalOf(kFieldFloat, u"F", false));
  parameters.addPhysicalField(physicalOf(kFieldOid, u"OID", false));
  parameters.addPhysicalField(physicalOf(kFieldSmallInt, u"S"));
  PhysicalField chosen = physicalOf(kFieldDouble, u"CHOSEN");
  // Borrows the GUID from the default compressor of a String field. The Double then differs from
  // its 512 default in the compressor but still has the 512 formatter, which must be enough to
  // leave both alone.
  chosen.getCompressor().setGuid(Compressor(LogicalField(kFieldString, u"X", 512), 512, 0, 0).getGuid());  // FREQWORD
  parameters.addPhysicalField(chosen);
  PhysicalField group = physicalOf(kFieldDouble, u"G1");
  // A second logical field makes this a group. Its SYMBOL compressor serves both fields, so it
  // must not be replaced by the default of a single Double.
  group.addLogicalField(LogicalField(kFieldDouble, u"G2", 512));
  parameters.addPhysicalField(group);
  parameters.addPhysicalField(physicalOf(kFieldShape, u"SHAPE", true, 5));
  // A parameter on the shape's compressor, used below to check that the compressor came through
  // the version change with its settings.
  parameters.getPhysicalField(6).getCompressor().set_param("gridsize", 0.001);

  parameters.setVersion(2304);
  std::vector<std::string> pairs;
  for (std::size_t i = 0; i < parameters.getPhysicalFieldCount(); ++i) {
    const PhysicalField& field = parameters.getPhysicalField(i);
    pairs.push_back(compressorName(field.getCompressor()) + " " + formatterName(field.getLogicalField(0).getFormatterGuid()));
    EXPECT_EQ(field.getVersion(), 2304u);
    EXPECT_EQ(field.getCompressor().getVersion(), 2304u);
    // The version moves on physical fields, compressors and logical fields alike, including those
    // whose compressor and formatter are kept.
    for (std::size_t j = 0; j < field.getLogicalFieldCount(); ++j) EXPECT_EQ(field.getLogicalField(j).getVersion(), 2304u);
  }
  // D goes from SYMBOL with CStrDblFormatter to DOUBLE with CDblDblFormatter. CHOSEN and G1 have
  // the same type but keep their 512 formatter. For S only the formatter changes, from
  // CI32I32Formatter to CI32I16Formatter.
  EXPECT_EQ(pairs, (std::vector<std::string>{"DOUBLE CDblDblFormatter", "DOUBLE CDblFixFormatter",
                                             "NUMLEN32 CI32OidFormatter", "NUMLEN32 CI32I16Formatter",
                                             "FREQWORD CStrDblFormatter", "SYMBOL CStrDblFormatter",
                                             "LINE CShpShpFormatter (SHAPE)"}));
  // A replaced compressor must get its zflag and precision again. D was nullable and gives true
  // with 15; F was not and gives false with 7, matching the default precisions of Double and
  // Float.
  const Compressor& doubleCompressor = parameters.getPhysicalField(0).getCompressor();
  EXPECT_EQ(doubleCompressor.get_param("zflag"), u"true") << "the nullability stays";
  EXPECT_EQ(doubleCompressor.get_param("precision"), u"15");
  EXPECT_EQ(parameters.getPhysicalField(1).getCompressor().get_param("zflag"), u"false");
  EXPECT_EQ(parameters.getPhysicalField(1).getCompressor().get_param("precision"), u"7");
  EXPECT_EQ(parameters.getPhysicalField(6).getCompressor().get_param("gridsize", 0.0), 0.001);

  // The fields now hold the 2304 defaults, so a second call finds nothing from 512 to replace.
  parameters.setVersion(2304);  // again: nothing more changes
  EXPECT_EQ(compressorName(parameters.getPhysicalField(0).getCompressor()), "DOUBLE");
}

// At 512 a Double is kept as text in a field 19 characters wide; the text
// of 1e19 is wider. The writer must refuse such a value rather than cut it
// (the check is where the text is cut); these are the defaults it meets.
TEST(CompressParameters, ADoubleAt512IsATextNarrowerThanLargeValues) {
  PhysicalField field = physicalOf(kFieldDouble, u"D", true);
  // Confirms that the field really uses a text compressor and formatter at this version, since
  // otherwise the width below would set no limit.
  EXPECT_EQ(compressorName(field.getCompressor()), "SYMBOL");
  EXPECT_EQ(formatterName(field.getLogicalField(0).getFormatterGuid()), "CStrDblFormatter");
  EXPECT_EQ(field.getLogicalField(0).getWidth(), 19);
  // In plain digits 1e19 takes 20 characters. -1e18 takes 19 digits and a sign, so it passes the
  // width too although its magnitude is smaller.
  for (double value : {1e19, -1e18}) {
    utils::StringVisitor text;
    decore::gis_variant_t(value).Accept(text);
    EXPECT_GT(text.text.length(), 19u) << decore::toUtf8(text.text.c_str());
  }
}

}  // namespace
