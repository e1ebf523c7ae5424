// zefdb_utils::IVekFormatter9x0 and its base zefdb_utils::VekFormatter. A
// formatter says how one logical field (a field of the source table) is kept
// in a physical field (a stored, compressed column) and turns the decoded
// column back into values of the logical type. Every logical field of a
// container carries its formatter's class GUID, a description (the field
// name as UTF-16LE bytes, no terminator) and the serialized parameters.
//
// Serialized parameters, common head of every class, then the class part
// (in the family files):
//   Vluint7   flags (bits below)
//   16        physical-field GUID; null until the container writer writes
//             the GUID of the physical field it stores the logical field in
//   Vluint7   offset, only when flag bit 0 is set: where the field's value
//             starts inside a row of the physical field (bytes)
// Example: a nullable field at offset 4: 05 | 16 zero bytes | 04 | class part.
//
// Flags word (a class uses only the bits its family names):
//   0x1     an offset is present
//   0x2     carried, read by nothing here (integer, floating-point, shape
//           formatters; text formatters standing in for INT32-to-text)
//   0x4     nullable
//   0x8     text: the parameters carry an own code page
//   0x10    GUID: the field is a GlobalID; shape: shape parameters are set
//   0x20    date-time: milliseconds; text: the character size is carried;
//           shape: the Z range is written as 64-bit integers
//   0x700   text: case rule (1 upper, 2 lower, 3 first letter, 4 words)
//   0x1000  text: left-justified, padded after with the after character
//   0x2000  text: right-justified, padded before with the before character
//
// A formatter counts its own references (1 after construction) and deletes
// itself at 0. Reading stored parameters (readParams) throws the plain texts
// of formatter_params.h; an undefined code page raises decore::Exception
// "codePage is undefined".
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "container/container_writer.h"
#include "container/formatters/formatter_params.h"
#include "container/formatters/vek_column.h"
#include "core/str.h"
#include "core/variant.h"

namespace zefdb_utils {

constexpr std::uint32_t kNewFormatVersion = 2304;  // 0x900; every version test is "at least this"

constexpr std::uint32_t kFlagOffset = 0x1;
constexpr std::uint32_t kFlagCarried = 0x2;
constexpr std::uint32_t kFlagNullable = 0x4;
constexpr std::uint32_t kFlagOwnCodePage = 0x8;
constexpr std::uint32_t kFlagGlobalId = 0x10;
constexpr std::uint32_t kFlagShapeParams = 0x10;
constexpr std::uint32_t kFlagMillisecs = 0x20;
constexpr std::uint32_t kFlagCharSize = 0x20;
constexpr std::uint32_t kFlagZ64 = 0x20;
constexpr std::uint32_t kFlagCaseRule = 0x700;
constexpr std::uint32_t kFlagLeftJustified = 0x1000;
constexpr std::uint32_t kFlagRightJustified = 0x2000;

// What getFieldInfo tells of a field; every size a formatter does not fill
// is -1.
struct VekFieldInfo {
  std::int32_t type;
  std::int32_t nullable;
  std::int32_t valueSize;
  std::int32_t secondSize;
  std::int32_t precision;
  std::int32_t shapeType;  // general shape type of a shape field
  decore::gis_variant_t nullValue;
  GUID physFieldGuid;
};

// Text parameters. Lengths are bytes, at most 8; caseRule holds the rule in
// bits 8 to 10.
struct StringParams {
  std::uint32_t codePage;  // 0: keep the formatter's
  std::uint32_t nullLength;
  BYTE nullValue[8];
  std::uint32_t beforeLength;
  BYTE beforeChar[8];
  std::uint32_t afterLength;
  BYTE afterChar[8];
  std::uint32_t caseRule;
};

// Shape parameters; extents are in grid units.
struct shapeParmStruct {
  bool is64;               // coordinates are 64-bit integers
  std::int32_t shapeType;  // the shape-type code, Z, M and curve flags included
  std::uint32_t maxPartCount;
  std::uint32_t maxPointCount;
  double precision;
  double gridSize;
  double originX;
  double originY;
  double gridSizeZ;
  double originZ;
  double mmin, mmax;
  std::int64_t zmin, zmax;
  std::int64_t xmin, ymin, xmax, ymax;
};

// A raster field's description. flags exactly 1: the column holds 32-bit
// integers; any other value: text.
struct rasterParmStruct {
  std::uint32_t flags = 0;
  decore::str_t description;
  decore::blob_t spatialReference;
};

// The page number of a code-page word (container/code_pages.h); 0 for none.
std::uint32_t codePageNumber(std::uint32_t word);

class IVekFormatter9x0 {
 public:
  virtual ~IVekFormatter9x0() = default;
  virtual std::uint32_t addRef() = 0;
  virtual std::uint32_t release() = 0;
  virtual std::uint32_t getFieldType() const = 0;
  virtual std::uint32_t getFlags() const = 0;
  virtual void setFieldParams(bool nullable, std::int32_t offset, GUID physFieldGuid, std::uint32_t maxSize) = 0;
  virtual void setIntNullValue(std::int64_t value) = 0;
  virtual void setDblParam(std::int32_t precision) = 0;
  virtual void setDblNullValue(double value) = 0;
  virtual void setTimeFlag(bool hasMillisecs) = 0;
  virtual void setStringParams(StringParams params) = 0;
  virtual bool getStringParams(StringParams* params) const = 0;
  virtual void setShapeParams(shapeParmStruct params) = 0;
  virtual bool getShapeParams(shapeParmStruct* params) const = 0;
  virtual void setRasterParams(rasterParmStruct params) = 0;
  virtual bool getRasterParams(rasterParmStruct* params) const = 0;
  virtual std::int32_t getFieldInfo(VekFieldInfo* info) const = 0;
  virtual const GUID* getPhysFieldGuid() const = 0;
  virtual bool convertColumn(VekColumn* source, VekColumn* destination) = 0;
  virtual bool probe(std::uint32_t argument) = 0;
  // 0 when both describe the same stored form; else -1, the reason in the
  // last message.
  virtual std::int32_t compareParams(const IVekFormatter9x0* other) = 0;
  virtual const decore::str_t& getLastMessage() const = 0;
  // -1 when compareParams fails; else widens this one to cover the other, 0.
  virtual std::int32_t mergeParams(const IVekFormatter9x0* other) = 0;
  // The field's value in a one-row column (a null variant when the row is
  // null) and a 32-bit hash of it.
  virtual std::uint32_t getValue(const VekColumn* row, decore::gis_variant_t& value) = 0;
  virtual const GUID* getGuid() const = 0;
  virtual void setParamBlob(const BYTE* bytes, std::uint32_t length) = 0;
  virtual std::uint32_t getSerializedSize() const = 0;
  // REQUIRES: buffer holds getSerializedSize() bytes. The description, then
  // the parameters; info points into the buffer.
  virtual void serialize(SpecInfo* info, BYTE* buffer) = 0;
};

class VekFormatter : public IVekFormatter9x0 {
 public:
  std::uint32_t addRef() override { return ++refCount_; }
  std::uint32_t release() override;
  std::uint32_t getFieldType() const override { return kVekNone; }
  std::uint32_t getFlags() const override { return flags_; }
  void setFieldParams(bool nullable, std::int32_t offset, GUID physFieldGuid, std::uint32_t maxSize) override;
  void setIntNullValue(std::int64_t) override {}
  void setDblParam(std::int32_t) override {}
  void setDblNullValue(double) override {}
  void setTimeFlag(bool) override {}
  void setStringParams(StringParams) override {}
  bool getStringParams(StringParams*) const override { return false; }
  void setShapeParams(shapeParmStruct) override {}
  bool getShapeParams(shapeParmStruct*) const override { return false; }
  void setRasterParams(rasterParmStruct) override {}
  bool getRasterParams(rasterParmStruct*) const override { return false; }
  std::int32_t getFieldInfo(VekFieldInfo* info) const override;
  const GUID* getPhysFieldGuid() const override { return &physGuid_; }
  bool convertColumn(VekColumn* source, VekColumn* destination) override {
    return convertColumnImpl(source, destination);
  }
  bool probe(std::uint32_t argument) override { return probeImpl(argument); }
  std::int32_t compareParams(const IVekFormatter9x0* other) override;
  const decore::str_t& getLastMessage() const override { return lastMessage_; }
  std::int32_t mergeParams(const IVekFormatter9x0* other) override;
  std::uint32_t getValue(const VekColumn* row, decore::gis_variant_t& value) override;
  const GUID* getGuid() const override { return &guid_; }
  void setParamBlob(const BYTE* bytes, std::uint32_t length) override;
  std::uint32_t getSerializedSize() const override;
  void serialize(SpecInfo* info, BYTE* buffer) override;

  // Re-encodes the description into the new page.
  virtual void setCodePage(std::uint32_t codePage);
  virtual std::uint32_t getParamsSize() const = 0;
  // REQUIRES: out holds getParamsSize() bytes.
  virtual void writeParams(BYTE* out) = 0;
  // Reads what writeParams writes; the physical-field GUID from
  // physFieldGuid when given (the 16 stored bytes are passed over either
  // way). 0, or -1 for parameters the class cannot take.
  virtual std::int32_t readParams(ParamReader& in, const GUID* physFieldGuid);
  // The base operation is the prelude every class runs first, once it has
  // checked the source type and set the destination's value size: true
  // when the source holds no values (the class stops there).
  virtual bool convertColumnImpl(VekColumn* source, VekColumn* destination);
  virtual bool probeImpl(std::uint32_t) { return false; }
  virtual void setGlobalIdFlag(bool) {}

  // Set by the factory right after construction.
  void setFormatVersion(std::uint32_t version) { version_ = version; }
  std::uint32_t getFormatVersion() const { return version_; }
  std::uint32_t getCodePage() const { return codePage_; }
  std::uint32_t getOffset() const { return offset_; }
  std::uint32_t getMaxSize() const { return maxSize_; }
  const std::vector<BYTE>& getDescription() const { return description_; }

 protected:
  VekFormatter(const GUID& guid, std::uint32_t codePage, std::uint32_t flags = 0, std::uint32_t maxSize = 0);

  bool isNewFormat() const { return version_ >= kNewFormatVersion; }
  bool isNullable() const { return (flags_ & kFlagNullable) != 0; }
  void setFlag(std::uint32_t bits, bool on) { flags_ = on ? flags_ | bits : flags_ & ~bits; }

  // The description, read in page `from`, written in page `to`.
  void recodeDescription(std::uint32_t from, std::uint32_t to);
  [[noreturn]] static void throwCodePageUndefined();

  std::uint32_t headSize() const;
  BYTE* writeHead(BYTE* out) const;

  // Bytes per character of the code page; raises "codePage is undefined"
  // while it is 0 (or names no width).
  std::int32_t charWidth();
  // A page's character width, 0 for page 0.
  static std::int32_t widthOf(std::uint32_t codePage);

  // The text of a stored value, in code page 437 with the local decimal
  // character, in the scratch buffer until the next call; null when the
  // entry yields no characters.
  const char* valueText(const VekTextEntry& entry);

  void fail(const WCHAR* message) { lastMessage_ = message; }
  // The merge of the classes without own fields: every flag of the other
  // is added.
  std::int32_t mergeFlags(const IVekFormatter9x0* other);
  // The merge of the number and text classes: the larger maximum size and,
  // below 2304, the other's nullable flag.
  std::int32_t mergeSizeAndNullable(const IVekFormatter9x0* other);

  // The destination becomes the source column itself, sharing its data.
  static void shareColumn(const VekColumn& source, VekColumn* destination);
  // Gives the destination one value of `size` bytes per source row, written
  // by convert(row, out), which tells whether the row has one. The values
  // stand alone when the source has no null bytes and every row has a
  // value; otherwise one null byte per row follows them (1 for a row
  // without value, whose bytes stay 0) and flag bit 0 is set.
  template <typename Convert>
  static void fillValues(const VekColumn& source, VekColumn* destination, std::uint32_t size, Convert convert);

  std::uint32_t refCount_ = 1;
  std::uint32_t version_ = 0;
  std::uint32_t codePage_;
  GUID guid_;
  GUID physGuid_ = GUID_NULL;
  std::uint32_t flags_;
  std::uint32_t offset_ = 0;
  std::uint32_t maxSize_;
  std::int32_t charWidth_;
  std::vector<BYTE> description_;
  std::vector<char> scratch_;
  char foreignDecimal_;
  char localDecimal_;
  decore::str_t lastMessage_;
};

// The hash of a 64-bit value: its low 32 bits XOR its high 32 bits.
inline std::uint32_t foldHash(std::uint64_t bits) {
  return static_cast<std::uint32_t>(bits) ^ static_cast<std::uint32_t>(bits >> 32);
}

template <typename Convert>
void VekFormatter::fillValues(const VekColumn& source, VekColumn* destination, std::uint32_t size, Convert convert) {
  const std::size_t count = source.count;
  decore::blob_t data;
  auto fill = [&](bool withNulls) {
    data = decore::blob_t(static_cast<std::uint32_t>(count * size + (withNulls ? count : 0)));
    BYTE* out = data.data();
    if (data.size() != 0) std::memset(out, 0, data.size());
    for (std::size_t row = 0; row < count; ++row) {
      const bool present = convert(static_cast<std::uint32_t>(row), out + row * size);
      if (withNulls) {
        out[count * size + row] = present ? 0 : 1;
      } else if (!present) {
        return false;
      }
    }
    return true;
  };
  if (source.hasNullBytes() || !fill(false)) {
    fill(true);
    destination->flags |= kVekColumnNullBytes;
  }
  data.makeShareable();
  destination->valueSize = size;
  destination->data = data;
}

}  // namespace zefdb_utils
