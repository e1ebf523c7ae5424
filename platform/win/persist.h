// Persistent objects: IPersist names an object's class, IPersistStream
// saves its state into a stream and loads it back.
#pragma once

#include "platform/win/guid.h"
#include "platform/win/stream.h"
#include "platform/win/types.h"
#include "platform/win/unknown.h"

struct IPersist : IUnknown {
  static constexpr IID iid = {0x0000010C, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
  static constexpr const char* name = "IPersist";
  virtual HRESULT GetClassID(CLSID* clsid) = 0;

 protected:
  ~IPersist() = default;
};

struct IPersistStream : IPersist {
  using parent = IPersist;
  static constexpr IID iid = {0x00000109, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
  static constexpr const char* name = "IPersistStream";
  // S_OK when the object changed since it was last saved, else S_FALSE.
  virtual HRESULT IsDirty() = 0;
  virtual HRESULT Load(IStream* stream) = 0;
  virtual HRESULT Save(IStream* stream, BOOL clearDirty) = 0;
  virtual HRESULT GetSizeMax(ULARGE_INTEGER* size) = 0;

 protected:
  ~IPersistStream() = default;
};
