// The classes of the geoprocessing framework that callers make by CLSID.
#include <functional>
#include <mutex>

#include "platform/host/gp/gp_objects.h"
#include "platform/win/com_classes.h"

namespace host {

namespace {

// Fills COM's in-process class table, so that creating an object by one of these CLSIDs reaches
// the host's own classes. registerGeoprocessingClasses walks the list once; each entry passes
// through registerClass, which binds constructor arguments into a maker, and registerMaker, which
// puts that maker behind a class factory. The maker runs again for each creation.
void registerMaker(REFCLSID clsid, std::function<win::ComPtr<IUnknown>()> maker) {
  IClassFactory* factory = win::makeClassFactory([maker = std::move(maker)](REFIID iid, void** object) {
    // The maker's pointer is a temporary that lives to the end of this statement, so
    // QueryInterface takes the caller's reference before the temporary drops its own.
    return maker()->QueryInterface(iid, object);
  });
  DWORD cookie;
  CoRegisterClassObject(clsid, factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie);
  factory->Release();
}

template <class T, class I, class... Args>
void registerClass(REFCLSID clsid, Args... args) {
  registerMaker(clsid, [=] { return win::ComPtr<IUnknown>(makeAs<I, T>(args...).get()); });
}

}  // namespace

void registerGeoprocessingClasses() {
  static std::once_flag once;
  std::call_once(once, [] {
    registerHostClasses();
    registerClass<UtilitiesObject, IGPUtilities>(CLSID_GPUtilities);
    registerClass<FunctionFactoryObject, IGPFunctionFactory>(CLSID_GPFunctionFactory);
    registerClass<ArrayObject, IHostArray>(CLSID_HostArray);
    registerClass<StringArrayObject, IHostStringArray>(CLSID_HostStringArray);
    registerClass<MessagesObject, IGPMessages>(CLSID_GPMessages);
    registerClass<MessageObject, IGPMessage>(CLSID_GPMessage);
    registerClass<ParameterObject, IGPParameter>(CLSID_GPParameter);
    registerClass<DataElementValue, IGPValue>(CLSID_DataElementValue);
    registerClass<StringValue, IGPValue>(CLSID_GPString);
    using Kind = DataTypeObject::Kind;
    registerClass<DataTypeObject, IGPDataType>(CLSID_DEWorkspaceType, Kind::Workspace);
    registerClass<DataTypeObject, IGPDataType>(CLSID_DEFeatureDatasetType, Kind::FeatureDataset);
    registerClass<DataTypeObject, IGPDataType>(CLSID_DEDatasetType, Kind::Dataset);
    registerClass<DataTypeObject, IGPDataType>(CLSID_DERasterDatasetType, Kind::RasterDataset);
    registerClass<DataTypeObject, IGPDataType>(CLSID_GPStringType, Kind::String);
    registerClass<CompositeDataTypeObject, IGPDataType>(CLSID_GPCompositeDataType);
    registerClass<CompositeDomainObject, IGPDomain>(CLSID_GPCompositeDomain);
    registerClass<StringListDomainObject, IGPDomain>(CLSID_GPStringListDomain);
    for (const CLSID& filter : {CLSID_FeatureClassFilter, CLSID_FeatureDatasetFilter, CLSID_TableFilter,
                                CLSID_RasterDatasetFilter, CLSID_FileKorvaneFilter}) {
      // The CLSID goes in twice: as the key to register under and as the constructor argument the
      // filter stores as its class.
      registerClass<BrowseFilterObject, IPersist>(filter, filter);
    }
  });
}

}  // namespace host
