#include "platform/win/stream.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "platform/win/hresult.h"
#include "platform/win/unknown_impl.h"

namespace {

class MemoryStream final : public win::UnknownImpl<IStream, ISequentialStream> {
 public:
  MemoryStream(const BYTE* data, UINT size) : bytes_(data, data + (data ? size : 0)) {}

  HRESULT Read(void* buffer, ULONG size, ULONG* read) override {
    if (!buffer && size) return E_POINTER;
    ULONG count = position_ < bytes_.size() ? static_cast<ULONG>(std::min<std::size_t>(size, bytes_.size() - position_)) : 0;
    if (count) std::memcpy(buffer, bytes_.data() + position_, count);
    position_ += count;
    if (read) *read = count;
    return count == size ? S_OK : S_FALSE;
  }

  HRESULT Write(const void* buffer, ULONG size, ULONG* written) override {
    if (!buffer && size) return E_POINTER;
    try {
      if (bytes_.size() < position_ + size) bytes_.resize(position_ + size);
    } catch (const std::bad_alloc&) {
      if (written) *written = 0;
      return E_OUTOFMEMORY;
    }
    if (size) std::memcpy(bytes_.data() + position_, buffer, size);
    position_ += size;
    if (written) *written = size;
    return S_OK;
  }

  HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override {
    LONGLONG from;
    switch (origin) {
      case STREAM_SEEK_SET: from = 0; break;
      case STREAM_SEEK_CUR: from = static_cast<LONGLONG>(position_); break;
      case STREAM_SEEK_END: from = static_cast<LONGLONG>(bytes_.size()); break;
      default: return STG_E_INVALIDFUNCTION;
    }
    if (move.QuadPart < -from) return STG_E_INVALIDFUNCTION;
    position_ = static_cast<std::size_t>(from + move.QuadPart);
    if (position) position->QuadPart = position_;
    return S_OK;
  }

 private:
  ~MemoryStream() override = default;

  std::vector<BYTE> bytes_;
  std::size_t position_ = 0;
};

}  // namespace

IStream* SHCreateMemStream(const BYTE* data, UINT size) { return new (std::nothrow) MemoryStream(data, size); }
