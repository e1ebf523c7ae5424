// CGpZefFKVNDatasetsDomain: the domain of the datasets of a file korvane
// whose dataset types are in its set (and, with the filter on, of the
// wanted compression state). The dataset parameters of the two tools make
// one through COM.
//
// Stream, little-endian, no padding:
//   u16 version 3 | u16 count | count x i32 types, ascending | the base block
//   (GpZefFKVNDatasetsDomainImpl.h)
// Types {4, 5, 10, 12, 16} with the filter on for compressed datasets:
//   03 00 05 00 04 00 00 00 05 00 00 00 0A 00 00 00 0C 00 00 00 10 00 00 00
//   02 00 01 FF FF
// A stream of version 2 or below holds no types: it loads as {5, 10} and the
// base fields of that same version. The count is read as signed; a load
// that fails (a version above 3, or above 2 in the base block, or a stream
// that ends early) changes nothing.
#pragma once

#include <set>

#include "platform/atl/com_object.h"
#include "sources/domains/GpZefDomainConventions.h"
#include "sources/domains/GpZefFKVNDatasetsDomainImpl.h"
#include "sources/domains/WoCloneImpl.h"

class CGpZefFKVNDatasetsDomain : public ATL::CComObjectRootEx<ATL::CComSingleThreadModel>,
                                 public ATL::CComCoClass<CGpZefFKVNDatasetsDomain, &CLSID_GpZefFKVNDatasetsDomain>,
                                 public CGpZefFKVNDatasetsDomainImpl,
                                 public wo_utils::clone_impl<CGpZefFKVNDatasetsDomain>,
                                 public wo_utils::persist_stream_impl<CGpZefFKVNDatasetsDomain>,
                                 public wo_utils::filter_info_impl,
                                 public host::IGPDatasetDomain {
 public:
  using ComMap = ATL::ComInterfaceMap<IGpZefFKVNDatasetsDomain, host::IGPDomain, host::IClone, IPersistStream,
                                      host::IGxFilterInfo, host::IGPDatasetDomain>;

  // The base's check, then "Invalid input (cannot get IDEDataset
  // interface)" for a value that is no dataset and "Invalid input" for one
  // whose type is not in the set. A value rejected by the base stays
  // rejected (S_FALSE) with the base's message when its type is in the set.
  HRESULT checkMember(host::IGPValue* value, host::IGPMessage** message) override;

  HRESULT typeCount(LONG* count) override;
  // E_INVALIDARG for an index outside 0 to the count minus 1.
  HRESULT typeAt(LONG index, LONG* type) override;
  HRESULT addType(LONG type) override;
  HRESULT clearTypes() override;

  // Feature classes (type 5 or 1), feature datasets (4), tables (10) and
  // raster datasets (12), as the set holds them; type 1 stands for all.
  HRESULT get_Filters(host::IHostArray** filters) override;

  HRESULT load(IStream* stream) override;
  HRESULT save(IStream* stream, BOOL clearDirty) override;
  // The filter, and the types of another datasets domain.
  void copyFrom(host::IClone* source) override;

 private:
  std::set<LONG> types_;
};
