#include "Compressor/vekBlob.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Compressor/factory.h"
#include "core/blob.h"
#include "core/exception.h"
#include "core/guid.h"
#include "testsupport/columns.h"
#include "testsupport/streams.h"

using namespace testsupport;
using decore::gis_variant_t;
using decore::str_t;

namespace {

constexpr GUID kBlob = {0xEE15BFD1, 0xB078, 0x48C0, {0xB9, 0x90, 0x24, 0x0F, 0x3B, 0x80, 0xD6, 0x03}};
const gis_variant_t kNull;

gis_variant_t bytes(const char* b, std::uint32_t n) { return gis_variant_t(decore::blob_t(b, n)); }

Bytes compress(std::vector<gis_variant_t> cells, Layout layout = Layout::v9x) {
  CompressorPtr coder(zefdb_utils::createCompressor(kBlob));
  VariantColumn column(std::move(cells));
  return compressed(*coder, &column, layout);
}

// Worked out by hand: the first in vekBlob.cpp; the last is 33 (flags 1 1,
// varUint5 12), 82 23 0C (raw mask 0, the one-leaf table of 0x61), mask 02.
TEST(Blob, GoldenStreams) {
  struct Golden {
    const char* name;
    std::vector<gis_variant_t> cells;
    const char* bytes;
  };
  const Golden cases[] = {
      {"five bytes raw in two words, and an empty buffer",
       {bytes("\1\2\3\4\5", 5), bytes("", 0)},
       "41 00 14 00 02 00 00 00 11 00 00 00 1A 00 00 00 14 05 01 02 03 04 05 00 00 00 00"},
      {"every value null", {kNull, kNull}, "00 00 00 00 00 00 00 00"},
      // No value is present, so every value is null.
      {"a column without rows", {}, "00 00 00 00 00 00 00 00"},
      // One byte value: a code of no bits, so the values are lengths alone.
      {"one repeated byte", {bytes("aaaaaaaa", 8), kNull, bytes("aaaa", 4)}, "11 01 0E 00 02 00 00 00 15 00 00 00 16 00 00 00 33 82 23 0C 02 08 04"},
  };
  for (const Golden& golden : cases) EXPECT_EQ(toHex(compress(golden.cells)), toHex(hex(golden.bytes))) << golden.name;
}

// The first sum is the header part's bytes as they stood when it was taken
// (the offset table zero) plus the finished table's 16-bit words, not its
// bytes. Without nulls the header part ends at the first value.
TEST(Blob, FirstSumAddsTheOffsetTableAsWords) {
  std::vector<gis_variant_t> cells;
  for (int i = 0; i < 300; ++i) cells.push_back(bytes("0123456789abcdefghij", 1 + i % 20));
  const Bytes stream = compress(cells);
  const auto u16At = [&](std::size_t i) { return std::uint32_t(stream[i] | stream[i + 1] << 8); };
  const std::uint32_t present = u16At(4);
  ASSERT_EQ(present, 300u);
  const std::size_t tableEnd = 4 + 4 * (present + 1);
  const std::uint32_t firstValue = u16At(8);
  std::uint32_t expected = 0;
  for (std::size_t i = tableEnd; i < firstValue; ++i) expected += stream[i];
  for (std::size_t i = 4; i < tableEnd; i += 2) expected += u16At(i);
  EXPECT_EQ(u16At(0), expected % 65536);
}

TEST(Blob, RefusesTheV2LayoutAndOtherTypes) {
  try {
    compress({bytes("a", 1)}, Layout::v2);
    ADD_FAILURE() << "V2 taken";
  } catch (const decore::Exception& e) {
    EXPECT_EQ(e.getMessage(), str_t(u"Blob in V2-version does not supported"));
    EXPECT_EQ(e.getLocation().getFile(), u"Compressor\\vekBlob");
    EXPECT_EQ(e.getLocation().getLine(), 84);
  }
  try {
    compress({bytes("a", 1), kNull, gis_variant_t(2.5)});
    ADD_FAILURE() << "a double taken";
  } catch (const decore::Exception& e) {
    EXPECT_EQ(e.getMessage(),
              str_t(u"BLOB value of row 2 is of type double: the column takes texts, byte buffers and GUIDs"));
  }
}

// Texts are their UTF-16 code units, GUIDs their 32 hexadecimal digits, and
// a typed array of buffers writes the variants' stream.
TEST(Blob, EveryInputFormIsItsBytes) {
  const GUID guid = {0x6B2E5C34, 0x1A2B, 0x4C3D, {0x8E, 0x9F, 0xA0, 0xB1, 0xC2, 0xD3, 0xE4, 0xF5}};
  const char digits[] = "6b2e5c341a2b4c3d8e9fa0b1c2d3e4f5";
  EXPECT_EQ(compress({gis_variant_t(str_t(u"ab")), kNull, gis_variant_t(decore::guid_t(guid))}),
            compress({bytes("a\0b\0", 4), kNull, bytes(digits, 32)}));
  std::vector<decore::blob_t> buffers{decore::blob_t("xyz", 3), decore::blob_t("", 0), decore::blob_t("xyzzy", 5)};
  zefdb_utils::CGenTypeAccessor<decore::blob_t> array(buffers.data(), 3);
  CompressorPtr coder(zefdb_utils::createCompressor(kBlob));
  EXPECT_EQ(compressed(*coder, &array, Layout::v9x), compress({bytes("xyz", 3), bytes("", 0), bytes("xyzzy", 5)}));
}

}  // namespace
