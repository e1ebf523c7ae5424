// Streams: ISequentialStream and IStream in the subset the system's objects
// read and write their saved state through, and a stream over memory
// (SHCreateMemStream) that grows as it is written.
#pragma once

#include "platform/win/guid.h"
#include "platform/win/types.h"
#include "platform/win/unknown.h"

struct LARGE_INTEGER {
  LONGLONG QuadPart;
};
struct ULARGE_INTEGER {
  ULONGLONG QuadPart;
};

constexpr DWORD STREAM_SEEK_SET = 0;
constexpr DWORD STREAM_SEEK_CUR = 1;
constexpr DWORD STREAM_SEEK_END = 2;

constexpr HRESULT STG_E_INVALIDFUNCTION = static_cast<HRESULT>(0x80030001);

struct ISequentialStream : IUnknown {
  static constexpr IID iid = {0x0C733A30, 0x2A1C, 0x11CE, {0xAD, 0xE5, 0x00, 0xAA, 0x00, 0x44, 0x77, 0x3D}};
  static constexpr const char* name = "ISequentialStream";
  // S_OK when every byte asked for was read, S_FALSE when the stream ended
  // first; read (may be null) receives the count.
  virtual HRESULT Read(void* buffer, ULONG size, ULONG* read) = 0;
  virtual HRESULT Write(const void* buffer, ULONG size, ULONG* written) = 0;

 protected:
  ~ISequentialStream() = default;
};

struct IStream : ISequentialStream {
  using parent = ISequentialStream;
  static constexpr IID iid = {0x0000000C, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
  static constexpr const char* name = "IStream";
  // STG_E_INVALIDFUNCTION for a position before the start or an unknown
  // origin; position (may be null) receives the new position.
  virtual HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) = 0;

 protected:
  ~IStream() = default;
};

// A stream holding a copy of the size bytes at data (none when null),
// positioned at its start; one reference, the caller's. Null when memory
// runs out.
IStream* SHCreateMemStream(const BYTE* data, UINT size);
