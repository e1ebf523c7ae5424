#include "sources/gputils/GpZefParameterContext.h"

#include "core/com_check.h"
#include "sources/GpZefHostObjects.h"

namespace gputils {

namespace {
constexpr const char* kSource = "sources\\gputils\\GpZefParameterContext";

void check(HRESULT hr, int line) { utils::checkHResult(hr, kSource, line); }
}  // namespace

GpParameterContext::GpParameterContext(host::IHostArray* parameters, host::IGPEnvironmentManager* environment,
                                       host::IGPUtilities* utilities)
    : parameters_(parameters), environment_(environment), utilities_(utilities) {
  if (!utilities_) utilities_ = gpzef::createHostObject<host::IGPUtilities>(host::CLSID_GPUtilities);
}

unsigned GpParameterContext::size() const {
  LONG count = 0;
  check(win::require(parameters_)->get_Count(&count), __LINE__);
  return count > 0 ? static_cast<unsigned>(count) : 0;
}

win::ComPtr<IUnknown> GpParameterContext::elementAt(unsigned index) const {
  if (index >= size()) return nullptr;
  win::ComPtr<IUnknown> element;
  check(parameters_->get_Element(static_cast<LONG>(index), element.put()), __LINE__);
  return element;
}

win::ComPtr<host::IGPParameter> GpParameterContext::parameterAt(unsigned index) const {
  win::ComPtr<IUnknown> element = elementAt(index);
  return gpzef::queryOptional<host::IGPParameter>(element);
}

win::ComPtr<host::IGPValue> GpParameterContext::valueAt(unsigned index) const {
  if (index >= size()) return nullptr;
  win::ComPtr<IUnknown> element = elementAt(index);
  win::ComPtr<host::IGPValue> value;
  check(win::require(utilities_)->UnpackParameterValue(element.get(), value.put()), __LINE__);
  return value;
}

void GpParameterContext::setValueAt(unsigned index, host::IGPValue* value) const {
  if (index >= size()) return;
  win::ComPtr<IUnknown> element = elementAt(index);
  check(win::require(utilities_)->PackParameterValue(value, element.get()), __LINE__);
}

void GpParameterContext::setValidation(bool notUpdating, bool updating, host::IGPMessages* messages) {
  notUpdating_ = notUpdating;
  updating_ = updating;
  messages_ = win::ComPtr<host::IGPMessages>(messages);
}

void setMessage(host::IGPMessage* message, LONG type, const decore::str_t& text) {
  check(win::require(message)->put_Type(type), __LINE__);
  check(message->put_Description(text.bstr()), __LINE__);
}

void setMessage(host::IGPMessage* message, LONG type, LONG code, const decore::str_t& text) {
  check(win::require(message)->put_Type(type), __LINE__);
  check(message->put_ErrorCode(code), __LINE__);
  check(message->put_Description(text.bstr()), __LINE__);
}

}  // namespace gputils
