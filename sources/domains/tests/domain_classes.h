// The library's four domain classes in the COM class table, as the
// module's class factories will serve them, so that tests can make them by
// class identifier; and helpers over their streams.
#pragma once

#include <gtest/gtest.h>

#include <mutex>
#include <type_traits>
#include <vector>

#include "platform/win/com_classes.h"
#include "platform/win/stream.h"
#include "sources/domains/GpZefFKVNDatasetsDomain.h"
#include "sources/domains/GpZefFKVNFeatureClassesDomain.h"
#include "sources/domains/GpZefFKVNRasterDatasetsDomain.h"
#include "sources/domains/GpZefFKVNsDomain.h"

namespace domain_test {

// CreateInstance of CComObject hands back an object whose reference count is still zero, so the
// factory must take a reference of its own before it asks for an interface.
template <class T>
void registerDomainClass() {
  IClassFactory* factory = win::makeClassFactory([](REFIID iid, void** object) {
    ATL::CComObject<T>* made = nullptr;
    HRESULT hr = ATL::CComObject<T>::CreateInstance(&made);
    if (FAILED(hr)) return hr;
    made->AddRef();
    hr = made->QueryInterface(iid, object);
    // After a successful query the caller's reference keeps the object alive; after a refused one
    // this call destroys it.
    made->Release();
    return hr;
  });
  DWORD cookie;
  CoRegisterClassObject(T::GetObjectCLSID(), factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie);
  // The class table holds its own reference to the factory. The cookie is not kept, so the
  // registration stays in force for all later tests.
  factory->Release();
}

inline void registerDomainClasses() {
  static std::once_flag once;
  std::call_once(once, [] {
    registerDomainClass<CGpZefFKVNDatasetsDomain>();
    registerDomainClass<CGpZefFKVNFeatureClassesDomain>();
    registerDomainClass<CGpZefFKVNRasterDatasetsDomain>();
    registerDomainClass<CGpZefFKVNsDomain>();
  });
}

// Registers the classes on first use, so a test needs no setup of its own. A failed creation is
// reported as a test failure and gives an empty pointer.
template <class I>
win::ComPtr<I> makeDomain(const CLSID& clsid) {
  registerDomainClasses();
  win::ComPtr<I> domain;
  IID iid;
  if constexpr (std::is_same_v<I, IUnknown>) {
    iid = IID_IUnknown;
  } else {
    iid = I::iid;
  }
  EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, iid, domain.putVoid()), S_OK);
  return domain;
}

inline std::vector<BYTE> saved(IUnknown* domain) {
  win::ComPtr<IPersistStream> persist = win::ComPtr<IUnknown>(domain).as<IPersistStream>();
  win::ComPtr<IStream> stream = win::ComPtr<IStream>::adopt(SHCreateMemStream(nullptr, 0));
  EXPECT_EQ(persist->Save(stream.get(), TRUE), S_OK);
  ULARGE_INTEGER end{};
  // Save leaves the position behind the last byte written, so the size is taken at the end and the
  // stream rewound before it is read.
  stream->Seek(LARGE_INTEGER{0}, STREAM_SEEK_END, &end);
  stream->Seek(LARGE_INTEGER{0}, STREAM_SEEK_SET, nullptr);
  std::vector<BYTE> bytes(end.QuadPart);
  stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), nullptr);
  return bytes;
}

// The result is returned unchecked, because tests also pass in streams that must be refused.
inline HRESULT load(IUnknown* domain, const std::vector<BYTE>& bytes) {
  win::ComPtr<IStream> stream =
      win::ComPtr<IStream>::adopt(SHCreateMemStream(bytes.data(), static_cast<UINT>(bytes.size())));
  return win::ComPtr<IUnknown>(domain).as<IPersistStream>()->Load(stream.get());
}

}  // namespace domain_test
