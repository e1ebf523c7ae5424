#include "sources/gputils/GpZefParameterDef.h"

#include <stdexcept>
#include <string>

#include "core/com_check.h"
#include "core/exception.h"
#include "core/tool_utils.h"
#include "sources/GpZefHostObjects.h"

namespace gputils {

namespace {

constexpr const char* kSource = "sources\\gputils\\GpZefParameterDef";

void check(HRESULT hr, int line) { utils::checkHResult(hr, kSource, line); }

bool isError(host::IGPMessage* message) {
  VARIANT_BOOL error = VARIANT_FALSE;
  check(win::require(message)->IsError(&error), __LINE__);
  return error != VARIANT_FALSE;
}

bool isEmpty(host::IGPValue* value) {
  VARIANT_BOOL empty = VARIANT_TRUE;
  check(win::require(value)->get_IsEmpty(&empty), __LINE__);
  return empty != VARIANT_FALSE;
}

[[noreturn]] void keepMessage() { throw GpParameterDef::no_change_message_exception(); }

}  // namespace

GpParameterDef::GpParameterDef(const decore::str_t& name, const decore::str_t& label, int parameterType,
                               int direction)
    : name_(name), label_(label), parameterType_(parameterType), direction_(direction) {}

GpParameterDef::~GpParameterDef() = default;

void GpParameterDef::validateValue(GpParameterContext&, host::IGPMessage*) {}

win::ComPtr<host::IGPDomain> GpParameterDef::createDomain() { return nullptr; }

win::ComPtr<host::IGPValue> GpParameterDef::createValue() { return nullptr; }

void GpParameterDef::addDependency(const decore::str_t& name) { dependencies_.push_back(name); }

void GpParameterDef::setValidateAction(std::unique_ptr<GpParameterValidateActionBase> action) {
  validateAction_ = std::move(action);
}

win::ComPtr<host::IGPParameter> GpParameterDef::getParameter(GpParameterContext& context) const {
  return context.parameterAt(static_cast<unsigned>(index_));
}

void GpParameterDef::setValue(GpParameterContext& context, host::IGPValue* value) const {
  context.setValueAt(static_cast<unsigned>(index_), value);
}

bool GpParameterDef::hasValue(GpParameterContext& context) const {
  if (index_ < 0 || static_cast<unsigned>(index_) >= context.size()) return false;
  win::ComPtr<host::IGPValue> value = context.valueAt(static_cast<unsigned>(index_));
  return value && !isEmpty(value.get());
}

win::ComPtr<host::IGPValue> GpParameterDef::getValue(GpParameterContext& context) {
  if (hasValue(context)) return context.valueAt(static_cast<unsigned>(index_));
  if (parameterType_ == kRequired) throw std::runtime_error(std::string(label_.toMultiByte()) + ": value is required");
  return createValue();
}

win::ComPtr<host::IGPParameter> GpParameterDef::createParameter() {
  win::ComPtr<host::IGPParameterEdit> parameter =
      gpzef::createHostObject<host::IGPParameterEdit>(host::CLSID_GPParameter);
  check(win::require(parameter)->put_DataType(createDataType().get()), __LINE__);
  check(parameter->put_Name(name_.bstr()), __LINE__);
  check(parameter->put_DisplayName(label_.bstr()), __LINE__);
  check(parameter->put_Direction(direction_), __LINE__);
  check(parameter->put_ParameterType(parameterType_), __LINE__);
  if (win::ComPtr<host::IGPDomain> domain = createDomain()) check(parameter->put_Domain(domain.get()), __LINE__);
  if (!dependencies_.empty()) {
    win::ComPtr<host::IHostStringArrayEdit> names =
        gpzef::createHostObject<host::IHostStringArrayEdit>(host::CLSID_HostStringArray);
    for (const decore::str_t& dependency : dependencies_) win::require(names)->Add(dependency.bstr());
    check(parameter->put_ParameterDependencies(win::queryInterface<host::IHostStringArray>(names).get()), __LINE__);
  }
  if (win::ComPtr<host::IGPValue> value = createValue()) check(parameter->put_Value(value.get()), __LINE__);
  return win::queryInterface<host::IGPParameter>(parameter);
}

void GpParameterDef::validate(GpParameterContext& context) {
  if (parameterType_ == kDerived) return;
  win::ComPtr<host::IGPMessage> message;
  check(win::require(context.messages())->GetMessage(index_, message.put()), __LINE__);
  try {
    win::ComPtr<host::IGPParameter> parameter = context.parameterAt(static_cast<unsigned>(index_));
    if (!parameter) throw std::runtime_error("Invalid parameter");
    win::ComPtr<host::IGPValue> value = context.valueAt(static_cast<unsigned>(index_));
    if (validateAction_) {
      validateAction_->run(context, message.get());
      if (isError(message.get())) keepMessage();
    }
    if (value && !isEmpty(value.get())) {
      checkPresentValue(context, parameter.get(), value.get(), message.get());
    } else if (parameterType_ == kRequired) {
      setMessage(message.get(), kMessageError, 1, label_ + u": Value is required");
    }
  } catch (const no_change_message_exception&) {
  } catch (const _com_error& error) {
    setMessage(message.get(), kMessageError, error.Error(), utils::comErrorToString(error));
  } catch (const gpzef_utils::OperationCancelledException&) {
    setMessage(message.get(), kMessageCancelled, E_ABORT, u"Execution was cancelled by user");
  } catch (const std::exception& error) {
    setMessage(message.get(), kMessageError, 1, decore::str_t(error.what()));
  } catch (const decore::RootException& error) {
    setMessage(message.get(), kMessageError, 1, error.getFullText(true));
  } catch (...) {
    decore::str_t text;
    text.format(u"%s: internal validation error", label_.c_str());
    setMessage(message.get(), kMessageError, 1, text);
  }
}

// The domain's verdict, kept when it is worse than what the message holds,
// then the class's own check.
void GpParameterDef::checkPresentValue(GpParameterContext& context, host::IGPParameter* parameter,
                                       host::IGPValue* value, host::IGPMessage* message) {
  win::ComPtr<host::IGPDomain> domain;
  check(parameter->get_Domain(domain.put()), __LINE__);
  if (domain) {
    win::ComPtr<host::IGPDataType> dataType;
    check(parameter->get_DataType(dataType.put()), __LINE__);
    if (!dataType) throw std::runtime_error("Invalid data type");
    win::ComPtr<host::IGPMessage> verdict;
    check(dataType->ValidateValue(value, domain.get(), verdict.put()), __LINE__);
    utils::copyMessageIfHigher(message, verdict.get());
    if (isError(message)) keepMessage();
  }
  validateValue(context, message);
}

void GpParameterDef::addError(host::IGPMessage* message, const decore::str_t& text, LONG code) const {
  setMessage(message, kMessageError, code, label_ + u": " + text);
}

void GpParameterDef::addWarning(host::IGPMessage* message, const decore::str_t& text) const {
  LONG type = 0;
  check(win::require(message)->get_Type(&type), __LINE__);
  if (type < kMessageWarning) setMessage(message, kMessageWarning, label_ + u": " + text);
}

}  // namespace gputils
