/*
 * Drives the in-memory IStream from SHCreateMemStream through one shared position that Read, Write
 * and Seek all move. The tests therefore depend on the order of their calls: each must seek back
 * before it can read what it wrote.
 */
#include "platform/win/stream.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/win/com_ptr.h"
#include "platform/win/hresult.h"

namespace {
// The vector is gone once this returns, so the tests rely on the stream holding its own copy of
// the bytes.
win::ComPtr<IStream> memoryStream(std::vector<BYTE> bytes = {}) {
  return win::ComPtr<IStream>::adopt(SHCreateMemStream(bytes.data(), static_cast<UINT>(bytes.size())));
}

HRESULT seek(IStream* stream, LONGLONG move, DWORD origin, ULONGLONG* position = nullptr) {
  ULARGE_INTEGER at{};
  HRESULT hr = stream->Seek(LARGE_INTEGER{move}, origin, &at);
  if (position) *position = at.QuadPart;
  return hr;
}
}  // namespace

TEST(MemoryStream, ReadsWhatWasWrittenAndTellsAShortRead) {
  win::ComPtr<IStream> stream = memoryStream();
  const BYTE bytes[] = {0x03, 0x00, 0xFF};
  ULONG count = 0;
  EXPECT_EQ(stream->Write(bytes, 3, &count), S_OK);
  EXPECT_EQ(count, 3u);
  // The write left the position at 3, where a read would find nothing.
  ASSERT_EQ(seek(stream.get(), 0, STREAM_SEEK_SET), S_OK);
  BYTE back[4] = {};
  EXPECT_EQ(stream->Read(back, 2, &count), S_OK);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(stream->Read(back + 2, 2, &count), S_FALSE) << "one byte left";
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(back[0], 0x03);
  EXPECT_EQ(back[2], 0xFF);
  EXPECT_EQ(stream->Read(back, 1, &count), S_FALSE);
  EXPECT_EQ(count, 0u);
}

TEST(MemoryStream, StartsWithItsCopyAndOverwritesInPlace) {
  win::ComPtr<IStream> stream = memoryStream({1, 2, 3, 4});
  ULONGLONG position = 0;
  // Four bytes less three is position 1, so the 9 written next replaces the 2.
  EXPECT_EQ(seek(stream.get(), -3, STREAM_SEEK_END, &position), S_OK);
  EXPECT_EQ(position, 1u);
  const BYTE nine = 9;
  EXPECT_EQ(stream->Write(&nine, 1, nullptr), S_OK);
  // The one-byte write moved the position to 2, and 2 + 6 = 8 lies beyond the four bytes.
  EXPECT_EQ(seek(stream.get(), 6, STREAM_SEEK_CUR, &position), S_OK) << "past the end is allowed";
  EXPECT_EQ(position, 8u);
  // 8 - 9 would be -1, before the start.
  EXPECT_EQ(seek(stream.get(), -9, STREAM_SEEK_CUR), STG_E_INVALIDFUNCTION);
  // 7 is none of the three seek origins.
  EXPECT_EQ(seek(stream.get(), 0, 7), STG_E_INVALIDFUNCTION);
  ASSERT_EQ(seek(stream.get(), 0, STREAM_SEEK_SET), S_OK);
  BYTE back[4] = {};
  EXPECT_EQ(stream->Read(back, 4, nullptr), S_OK);
  EXPECT_EQ(back[1], 9);
  EXPECT_EQ(back[2], 3);
}
