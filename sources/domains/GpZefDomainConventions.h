// What the four domain classes share beside cloning (WoCloneImpl.h).
//
// Member check: a new host message is handed out before any test, so the
// caller always gets one (E_FAIL without one when it cannot be made). A
// rejection writes its text as type 100, code 1 and answers S_FALSE;
// acceptance answers S_OK and leaves the message untouched. A
// decore::RootException inside (a failed host call) writes type 100 and its
// full text without causes, and answers S_FALSE like any rejection; any
// other failure, a COM error included, answers E_FAIL.
//
// Persistence: IPersistStream's class identifier is the class's, it never
// reports changes, and it does not tell its size; Load and Save refuse a
// null stream and leave the layout to the class.
//
// Browse filters: both operations of IGxFilterInfo hand out one new host
// array of filter objects made by class identifier.
//
// IXMLSerialize: a base of every domain, not served (E_NOTIMPL) and not in
// the interface maps.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/atl/com_object.h"
#include "platform/host/catalog_interfaces.h"
#include "platform/host/gp/framework_interfaces.h"
#include "platform/host/gp/parameter_interfaces.h"
#include "platform/win/hresult.h"
#include "platform/win/persist.h"
#include "sources/domains/WoCloneImpl.h"

namespace wo_utils {

// The member check as above: tests writes into the message and answers.
HRESULT runMemberCheck(host::IGPMessage** message, const std::function<HRESULT(host::IGPMessage*)>& tests);
// Only the handling of failures, for tests that continue a check whose
// message exists already.
HRESULT guardMemberCheck(host::IGPMessage* message, const std::function<HRESULT()>& tests);
// A rejection: type 100, code 1, the text; S_FALSE.
HRESULT reject(host::IGPMessage* message, const char16_t* text);

// A new host array of new filter objects of the classes, in order; E_FAIL
// and no array when one cannot be made.
HRESULT makeFilterList(host::IHostArray** filters, const std::vector<CLSID>& classes);

class filter_info_impl : public host::IGxFilterInfo {
 public:
  HRESULT get_BrowseFilters(host::IHostArray** filters) final { return get_Filters(filters); }
};

class xml_serialize_impl : public host::IXMLSerialize {
 public:
  HRESULT Serialize(IUnknown*) final { return E_NOTIMPL; }
  HRESULT Deserialize(IUnknown*) final { return E_NOTIMPL; }
};

// IPersistStream over T's isDirty, load, save and getSizeMax.
template <class T>
class persist_stream_impl : public IPersistStream {
 public:
  HRESULT GetClassID(CLSID* clsid) final {
    if (!clsid) return E_POINTER;
    *clsid = T::GetObjectCLSID();
    return S_OK;
  }
  HRESULT IsDirty() final { return self()->isDirty(); }
  HRESULT Load(IStream* stream) final { return stream ? self()->load(stream) : E_POINTER; }
  HRESULT Save(IStream* stream, BOOL clearDirty) final { return stream ? self()->save(stream, clearDirty) : E_POINTER; }
  HRESULT GetSizeMax(ULARGE_INTEGER* size) final { return self()->getSizeMax(size); }

 private:
  T* self() { return static_cast<T*>(this); }
};

// The state of a domain that holds none: only its version, 1.
class version_only_state {
 public:
  HRESULT isDirty() { return S_FALSE; }
  // E_FAIL for a version above 1 or a stream that ends before it.
  HRESULT load(IStream* stream);
  HRESULT save(IStream* stream, BOOL clearDirty);
  HRESULT getSizeMax(ULARGE_INTEGER*) { return E_NOTIMPL; }
};

// The bases of a domain without state (the raster-dataset and file-korvane
// domains): T supplies checkMember and get_Filters; a clone is a fresh
// object.
template <class T, const CLSID* clsid>
class stateless_domain : public ATL::CComObjectRootEx<ATL::CComSingleThreadModel>,
                         public ATL::CComCoClass<T, clsid>,
                         public clone_impl<T>,
                         public persist_stream_impl<T>,
                         public filter_info_impl,
                         public host::IGPDomain,
                         public xml_serialize_impl,
                         public version_only_state {
 public:
  using ComMap = ATL::ComInterfaceMap<host::IGPDomain, host::IClone, IPersistStream, host::IGxFilterInfo>;
};

}  // namespace wo_utils
