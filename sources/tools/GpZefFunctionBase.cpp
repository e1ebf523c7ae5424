/*
 * Serves the host's calls on a tool from the tool's virtual methods and its list of parameter
 * definitions. validate wraps the host's values in a context and lets each definition judge it,
 * collecting the verdicts in a new message list. execute goes through checkValues, which runs that
 * validation again, and calls executeTool only when nothing worse than a warning came back. Work
 * failures reach the host both as an HRESULT and as entries in its message list, and the thread's
 * COM error information may supply further causes.
 */
#include "sources/tools/GpZefFunctionBase.h"

#include <exception>

#include "core/com_check.h"
#include "core/exception.h"
#include "platform/win/errorinfo.h"
#include "sources/GpZefFunctionUtils.h"
#include "sources/GpZefHostObjects.h"
#include "sources/tools/GpZefWoCancelChecker.h"
#include "sources/tools/GpZefWoMessages.h"

namespace gpzef {

namespace {

constexpr const char* kSource = "sources\\tools\\GpZefFunctionBase";

// The line is passed in because __LINE__ written here would name this helper and not the failing
// call.
void check(HRESULT hr, int line) { utils::checkHResult(hr, kSource, line); }

// The caller receives a newly allocated BSTR and has to free it.
HRESULT handOutText(const decore::str_t& text, BSTR* out) {
  if (!out) return E_POINTER;
  *out = text.allocBSTR();
  return S_OK;
}

}  // namespace

// Either pointer can still be empty afterwards, since createHostObject gives an empty one for an
// object without the interface; getFunctionNameObject checks for that.
GpZefFunctionBase::GpZefFunctionBase()
    : utilities_(createHostObject<host::IGPUtilities>(host::CLSID_GPUtilities)),
      factory_(createHostObject<host::IGPFunctionFactory>(host::CLSID_GPFunctionFactory)) {}

GpZefFunctionBase::~GpZefFunctionBase() = default;

decore::str_t GpZefFunctionBase::toolMetadataFile() { return toolName() + u"_management.xml"; }

void GpZefFunctionBase::updateParameters(gputils::GpParameterContext&) {}

// The list is given an address, so the definition has to live as long as the tool: a member will
// do, a local will not.
void GpZefFunctionBase::addParameter(gputils::GpParameterDef& definition) { parameters_.add(&definition); }

HRESULT GpZefFunctionBase::getName(BSTR* name) { return handOutText(toolName(), name); }

HRESULT GpZefFunctionBase::getDisplayName(BSTR* name) { return handOutText(toolDisplayName(), name); }

HRESULT GpZefFunctionBase::getHelpFile(BSTR* helpFile) { return handOutText(toolHelpFile(), helpFile); }

HRESULT GpZefFunctionBase::getMetadataFile(BSTR* metadataFile) { return handOutText(toolMetadataFile(), metadataFile); }

HRESULT GpZefFunctionBase::getHelpContext(LONG* helpContext) {
  if (!helpContext) return E_POINTER;
  *helpContext = toolHelpContext();
  return S_OK;
}

HRESULT GpZefFunctionBase::getNullObject(IUnknown** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  return S_OK;
}

HRESULT GpZefFunctionBase::getEmptyVariant(IUnknown*, VARIANT* value) {
  if (!value) return E_POINTER;
  // VariantInit only marks the variant as empty and frees nothing, so the caller must not pass one
  // that still owns a value.
  VariantInit(value);
  return S_OK;
}

HRESULT GpZefFunctionBase::getFunctionNameObject(host::IHostName** name) {
  if (!name) return E_POINTER;
  *name = nullptr;
  if (!factory_) return E_POINTER;
  win::ComPtr<host::IHostName> functionName;
  HRESULT hr = factory_->GetFunctionName(toolName().bstr(), functionName.put());
  if (FAILED(hr)) return hr;
  // A success code with no object still counts as a failure, so S_OK always comes with a name.
  if (!functionName) return E_FAIL;
  *name = functionName.detach();
  return S_OK;
}

HRESULT GpZefFunctionBase::getParameterInfo(host::IHostArray** parameters) {
  if (!parameters) return E_POINTER;
  *parameters = nullptr;
  try {
    win::ComPtr<host::IHostArray> array = createHostObject<host::IHostArray>(host::CLSID_HostArray);
    win::require(array);
    for (gputils::GpParameterDef* definition : parameters_.definitions()) {
      win::ComPtr<host::IGPParameter> parameter = definition->createParameter();
      // Leaving early releases the partly filled array, and the caller's pointer is still null.
      if (!parameter) return E_FAIL;
      win::ComPtr<IUnknown> element;
      // COM gives one fixed IUnknown pointer per object, so the array holds each parameter by its
      // identity.
      check(parameter->QueryInterface(IID_IUnknown, element.putVoid()), __LINE__);
      check(array->Add(element.get()), __LINE__);
    }
    *parameters = array.detach();
    return S_OK;
  } catch (const _com_error& error) {
    return utils::restoreComError(error);
  } catch (...) {
    return E_FAIL;
  }
}

HRESULT GpZefFunctionBase::validate(host::IHostArray* values, VARIANT_BOOL updateValues,
                                    host::IGPEnvironmentManager* environment, host::IGPMessages** messages) {
  if (!values || !messages) return E_POINTER;
  *messages = nullptr;
  try {
    win::ComPtr<host::IGPMessages> list = createHostObject<host::IGPMessages>(host::CLSID_GPMessages);
    // Done before the context gets the list, so each definition already has a message in place
    // when it is validated.
    check(win::require(list)->AddEmptyMessages(parameters_.size()), __LINE__);
    gputils::GpParameterContext context(values, environment, utilities_.get());
    // The two flags are opposites: VARIANT_FALSE, which execute's check passes, gives true and
    // false; VARIANT_TRUE gives false and true.
    context.setValidation(updateValues == 0, updateValues != 0, list.get());
    int count = static_cast<int>(context.size());
    if (parameters_.minValueCount() > count) return checkValueCount(parameters_.minValueCount(), count);
    // Both limits are needed. With 5 definitions and 3 values only the first 3 are validated; with
    // 5 definitions and 7 values the last 2 have none to judge them.
    for (int i = 0; i < count && i < parameters_.size(); ++i) parameters_.definitions()[i]->validate(context);
    // Has its own net because the outer handler would turn the failure into E_FAIL and lose the
    // finished message list.
    try {
      updateParameters(context);
    } catch (...) {
      // The dialog's values stay as they were; validation itself succeeded.
    }
    *messages = list.detach();
    return S_OK;
  } catch (...) {
    return E_FAIL;
  }
}

HRESULT GpZefFunctionBase::checkValueCount(int expected, int actual) {
  decore::str_t text;
  // A minimum of 3 with 2 values given ends in "Should be 3 not 2".
  text.format(u"Invalid number of paramters. Should be %d not %d", expected, actual);
  return setComErrorInfo(E_FAIL, text.bstr());
}

HRESULT GpZefFunctionBase::setComErrorInfo(HRESULT code, BSTR description) {
  win::ComPtr<ICreateErrorInfo> created;
  HRESULT hr = CreateErrorInfo(created.put());
  if (FAILED(hr)) return hr;
  // Tells the receiver which interface the error information belongs to.
  created->SetGUID(host::IGPFunction::iid);
  created->SetSource(u"Vorn GeoProcessor");
  created->SetDescription(description);
  created->SetHelpFile(toolHelpFile().c_str());
  created->SetHelpContext(static_cast<DWORD>(toolHelpContext()));
  win::ComPtr<IErrorInfo> info;
  hr = created->QueryInterface(IID_IErrorInfo, info.putVoid());
  if (FAILED(hr)) return hr;
  // The thread takes its own reference, so the local pointer may be released on return.
  SetErrorInfo(0, info.get());
  return code;
}

HRESULT GpZefFunctionBase::execute(host::IHostArray* values, host::IHostTrackCancel* trackCancel,
                                   host::IGPEnvironmentManager* environment, host::IGPMessages* messages) {
  if (!values || !messages) return E_POINTER;
  // The result of AddError is ignored, so a message that cannot be added does not change what
  // execute returns.
  auto addError = [&](HRESULT code, const decore::str_t& text) { messages->AddError(code, text.bstr()); };
  try {
    WoCancelChecker checker(trackCancel);
    // Thrown, not returned, so that a run cancelled before it starts ends in the same handler as
    // one cancelled during the work.
    if (checker.isCancelled()) throw gpzef_utils::OperationCancelledException();
    // Compared with S_OK because invalid values give S_FALSE, which FAILED would let through.
    if (checkValues(this, values, environment, messages) != S_OK) return E_FAIL;
    // checkValues adds nothing when it returns S_OK, so an error found here was in the caller's
    // list before the call.
    if (hasErrorMessage(messages)) return E_FAIL;
    WoMessages sink(messages);
    gputils::GpParameterContext context(values, environment, utilities_.get());
    executeTool(context, checker, sink);
    return S_OK;
  } catch (const _com_error& error) {
    addError(error.Error(), utils::comErrorToString(error));
    return utils::restoreComError(error);
  } catch (const gpzef_utils::OperationCancelledException&) {
    // Added as an abort, which hasErrorMessage does not count as an error.
    messages->AddAbort(decore::str_t(u"Execution was cancelled by user").bstr());
    return E_ABORT;
  } catch (const std::exception& error) {
    addError(E_FAIL, decore::str_t(error.what()));
  } catch (const decore::RootException& error) {
    addError(E_FAIL, error.getFullText(true));
  } catch (...) {
    addError(E_FAIL, u"Internal error");
  }
  // The handlers above no longer apply here, so without this net an exception would pass out to
  // the host.
  try {
    reportErrorInfo(messages);
  } catch (...) {
    // The failure is reported already; its causes are a bonus.
  }
  return E_FAIL;
}

HRESULT GpZefFunctionBase::checkValues(host::IGPFunction* self, host::IHostArray* values,
                                       host::IGPEnvironmentManager* environment, host::IGPMessages* messages) {
  win::ComPtr<host::IGPMessages> validation;
  // VARIANT_FALSE asks for a check only, without updating values.
  HRESULT hr = self->validate(values, VARIANT_FALSE, environment, validation.put());
  if (FAILED(hr)) return hr;
  LONG severity = 0;
  check(win::require(validation)->get_MaxSeverity(&severity), __LINE__);
  if (severity <= host::kSeverityWarning) return S_OK;
  if (!messages) return S_FALSE;
  decore::str_t name = checkedText([&](BSTR* text) { return self->getName(text); }, kSource, __LINE__);
  decore::str_t text;
  text.format(u"Failed to execute (%s). Parameters are not valid.", name.c_str());
  check(messages->AddError(E_FAIL, text.bstr()), __LINE__);
  LONG count = 0;
  check(validation->get_Count(&count), __LINE__);
  // Every message is carried over in order, including warnings and empty ones, so the list keeps
  // one entry per definition after the heading.
  for (LONG i = 0; i < count; ++i) {
    win::ComPtr<host::IGPMessage> message;
    check(validation->GetMessage(i, message.put()), __LINE__);
    check(messages->Add(message.get()), __LINE__);
  }
  return S_FALSE;
}

void GpZefFunctionBase::reportErrorInfo(host::IGPMessages* messages) {
  win::ComPtr<IErrorInfo> info;
  // GetErrorInfo also takes the information away from the thread, which is why it has to be set
  // again afterwards.
  GetErrorInfo(0, info.put());
  if (!info) return;
  // Set again for the thread however the reporting ends.
  struct Restore {
    // A plain pointer is enough: info is declared earlier and so destroyed later than this guard.
    IErrorInfo* info;
    ~Restore() { SetErrorInfo(0, info); }
  } restore{info.get()};
  // An error list gives one message per text; other information gives a single "(source)
  // description".
  if (win::ComPtr<IErrorList> list = info.as<IErrorList>()) {
    LONG count = 0;
    check(list->get_Count(&count), __LINE__);
    for (LONG i = 0; i < count; ++i) {
      decore::str_t text = checkedText([&](BSTR* out) { return list->get_Text(i, out); }, kSource, __LINE__);
      check(messages->AddError(0, text.bstr()), __LINE__);
    }
  } else {
    decore::str_t source = checkedText([&](BSTR* out) { return info->GetSource(out); }, kSource, __LINE__);
    decore::str_t description = checkedText([&](BSTR* out) { return info->GetDescription(out); }, kSource, __LINE__);
    decore::str_t text;
    text.format(u"(%s) %s", source.c_str(), description.c_str());
    check(messages->AddError(0, text.bstr()), __LINE__);
  }
}

}  // namespace gpzef
