// CGpZefFKVNDatasetsDomainImpl: what the datasets domain and the
// feature-class domain share: the filter by compression state, the member
// check "a dataset inside a file korvane, in the wanted state", the stream
// block of the filter and its copy.
//
// Stream block, little-endian, no padding:
//   u16 version 2 | u8 checking (0 or 1) | i16 wantCompressed (-1 or 0)
// Version 1 and below hold nothing after the version; above 2 is refused.
// A load that fails changes nothing.
#pragma once

#include <cstdint>

#include "platform/host/catalog_interfaces.h"
#include "platform/win/stream.h"
#include "sources/domains/GpZefDomainConventions.h"
#include "sources/domains/IGpZefFKVNDatasetsDomain.h"

class CGpZefFKVNDatasetsDomainImpl : public IGpZefFKVNDatasetsDomain,
                                     public host::IGPDomain,
                                     public wo_utils::xml_serialize_impl {
 public:
  struct Filter {
    bool checking = false;
    VARIANT_BOOL wantCompressed = VARIANT_FALSE;
  };

  // Turns the filter on; there is no way to turn it off.
  HRESULT put_CompressedChecking(VARIANT_BOOL wanted) override;
  // Rejects what is no dataset inside a file korvane ("The value is not a
  // File korvane dataset") and, while the filter is on, a dataset of the
  // other state ("Dataset is uncompressed", "Dataset is compressed"). A
  // state that cannot be read is accepted.
  HRESULT checkMember(host::IGPValue* value, host::IGPMessage** message) override;

  virtual HRESULT isDirty();
  virtual HRESULT load(IStream* stream);
  virtual HRESULT save(IStream* stream, BOOL clearDirty);
  virtual HRESULT getSizeMax(ULARGE_INTEGER* size);
  // The filter of a source that answers IGpZefFKVNDatasetsDomain.
  virtual void copyFrom(host::IClone* source);

  const Filter& filter() const { return filter_; }

 protected:
  CGpZefFKVNDatasetsDomainImpl() = default;
  ~CGpZefFKVNDatasetsDomainImpl() = default;

  // The filter's fields after a block's version, into filter; E_FAIL for a
  // version above 2 or a stream that ends early.
  static HRESULT readFilter(IStream* stream, std::uint16_t version, Filter& filter);
  void setFilter(const Filter& filter) { filter_ = filter; }

 private:
  HRESULT checkInKorvane(host::IGPValue* value, host::IGPMessage* message);

  Filter filter_;
};
