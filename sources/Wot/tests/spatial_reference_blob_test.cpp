#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/exception.h"
#include "platform/host/host_objects.h"
#include "sources/Wot/WotSpatialReferenceBlob.h"

namespace {

// XY and Z information only, the text "W".
host::SpatialReferenceInfo xyAndZ() {
  host::SpatialReferenceInfo info;
  info.text.assign(1, u'W');
  info.falseX = -400;
  info.falseY = -300;
  info.xyScale = 1000;
  info.hasZ = true;
  info.falseZ = -50;
  info.zScale = 100;
  info.xyTolerance = 0.002;
  info.zTolerance = 0.03;
  return info;
}

std::vector<BYTE> blobOf(const host::SpatialReferenceInfo& info) {
  auto reference = host::make<host::SpatialReferenceObject>(info);
  std::vector<BYTE> buffer(1024);
  std::size_t size = wot_connection::writeSpatialReferenceBlob(
      static_cast<host::IHostSpatialReference*>(reference.get()), buffer.data(), buffer.size());
  buffer.resize(size);
  return buffer;
}

std::vector<BYTE> le(double value) {
  std::vector<BYTE> bytes(8);
  std::memcpy(bytes.data(), &value, 8);
  return bytes;
}

}  // namespace

TEST(SpatialReferenceBlob, XYAndZGiveTheirPartsInTheirOrderAndNothingElse) {
  std::vector<BYTE> blob = blobOf(xyAndZ());
  // 2 + N + 1 + 24 + 16 + 8 + 8 with N = 4 ("W" and the terminator).
  std::vector<BYTE> expected = {0x04, 0x00, 0x57, 0x00, 0x00, 0x00, 0x05};
  for (double value : {-400.0, -300.0, 1000.0, -50.0, 100.0, 0.002, 0.03}) {
    std::vector<BYTE> bytes = le(value);
    expected.insert(expected.end(), bytes.begin(), bytes.end());
  }
  EXPECT_EQ(blob, expected);

  wot_connection::SpatialReferenceBlob read = wot_connection::readSpatialReferenceBlob(blob.data(), blob.size());
  EXPECT_EQ(read.text, (std::vector<BYTE>{0x57, 0x00, 0x00, 0x00}));
  EXPECT_EQ(read.flags, 5);
  EXPECT_EQ(read.xy[2], 1000);
  EXPECT_EQ(read.z[0], -50);
  EXPECT_EQ(read.z[1], 100);
  EXPECT_EQ(read.xyTolerance, 0.002);
  EXPECT_EQ(read.zTolerance, 0.03);
}

TEST(SpatialReferenceBlob, MComesBeforeZInBothGroups) {
  host::SpatialReferenceInfo info = xyAndZ();
  info.hasXY = false;
  info.hasM = true;
  info.falseM = -7;
  info.mScale = 8;
  info.mTolerance = 0.5;
  std::vector<BYTE> blob = blobOf(info);
  wot_connection::SpatialReferenceBlob read = wot_connection::readSpatialReferenceBlob(blob.data(), blob.size());
  EXPECT_EQ(read.flags, 6);
  EXPECT_EQ(blob.size(), 2u + 4 + 1 + 16 + 16 + 8 + 8);
  EXPECT_EQ(std::vector<BYTE>(blob.begin() + 7, blob.begin() + 15), le(-7.0));
  EXPECT_EQ(std::vector<BYTE>(blob.begin() + 23, blob.begin() + 31), le(-50.0));
  EXPECT_EQ(read.mTolerance, 0.5);
  EXPECT_EQ(read.zTolerance, 0.03);
}

TEST(SpatialReferenceBlob, EveryTruncatedPrefixAndEveryExtraByteIsRefused) {
  std::vector<BYTE> blob = blobOf(xyAndZ());
  for (std::size_t size = 0; size < blob.size(); ++size) {
    EXPECT_THROW(wot_connection::readSpatialReferenceBlob(blob.data(), size), decore::Exception) << size;
  }
  std::vector<BYTE> longer = blob;
  longer.push_back(0);
  EXPECT_THROW(wot_connection::readSpatialReferenceBlob(longer.data(), longer.size()), decore::Exception);
  std::vector<BYTE> unknownFlag = blob;
  unknownFlag[6] |= 8;
  EXPECT_THROW(wot_connection::readSpatialReferenceBlob(unknownFlag.data(), unknownFlag.size()), decore::Exception);
}

TEST(SpatialReferenceBlob, ABufferTooSmallIsRefusedBeforeAnythingIsWrittenPastIt) {
  auto reference = host::make<host::SpatialReferenceObject>(xyAndZ());
  std::vector<BYTE> buffer(40, 0xAA);
  try {
    wot_connection::writeSpatialReferenceBlob(static_cast<host::IHostSpatialReference*>(reference.get()), buffer.data(),
                                              30);
    ADD_FAILURE() << "no exception";
  } catch (const decore::Exception& error) {
    EXPECT_EQ(error.getMessage(), u"Spatial reference blob of 31 bytes does not fit its buffer of 30 bytes");
  }
  for (std::size_t i = 30; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], 0xAA) << i;
}
