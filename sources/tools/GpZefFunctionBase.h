// GpZefFunctionBase: the geoprocessing-function face of a tool. It answers
// the host for the tool's name, display name, parameters, help and metadata
// file, validates parameter values as the dialog is filled in, and runs the
// tool's work inside the one exception net around tool work. A tool class
// derives from GpZefFunction over itself and supplies its names, help, the
// derivation of its outputs (updateParameters) and its work
// (executeTool); its COM class adds IUnknown.
//
// execute's net, in this order of handlers:
//   _com_error           its text, as an error with its HRESULT; its error
//                        information set again; its HRESULT
//   cancellation         "Execution was cancelled by user"; E_ABORT
//   std::exception       its text, as an error with E_FAIL
//   decore::RootException its full text with causes, as an error with E_FAIL
//   anything else        "Internal error", as an error with E_FAIL
// After the last three the thread's pending error information is added
// too, and E_FAIL is returned.
#pragma once

#include "core/str.h"
#include "core/tool_utils.h"
#include "platform/host/gp/framework_interfaces.h"
#include "platform/host/gp/parameter_interfaces.h"
#include "platform/win/com_ptr.h"
#include "sources/gputils/GpZefParameterList.h"

namespace gpzef {

class GpZefFunctionBase : public host::IGPFunction {
 public:
  // Makes the host's utilities object and function factory; a host that
  // cannot make them raises _com_error.
  GpZefFunctionBase();
  GpZefFunctionBase(const GpZefFunctionBase&) = delete;
  GpZefFunctionBase& operator=(const GpZefFunctionBase&) = delete;

  HRESULT getName(BSTR* name) override;
  HRESULT getDisplayName(BSTR* name) override;
  // One host parameter per definition, in order; E_FAIL when a definition
  // makes none.
  HRESULT getParameterInfo(host::IHostArray** parameters) override;
  HRESULT getNullObject(IUnknown** object) override;
  // The factory's function name of the tool; E_POINTER without factory,
  // the factory's failure, or E_FAIL when it gives none.
  HRESULT getFunctionNameObject(host::IHostName** name) override;
  HRESULT getHelpFile(BSTR* helpFile) override;
  HRESULT getHelpContext(LONG* helpContext) override;
  HRESULT getMetadataFile(BSTR* metadataFile) override;
  HRESULT getEmptyVariant(IUnknown* ignored, VARIANT* value) override;
  // A message list with one message per definition; validates every value
  // that has a definition, then lets the tool derive its outputs (what that
  // throws is dropped). Too few values: E_FAIL with error information and
  // no list.
  HRESULT validate(host::IHostArray* values, VARIANT_BOOL updateValues, host::IGPEnvironmentManager* environment,
                   host::IGPMessages** messages) override;
  // Validates the values again and runs executeTool inside the net above.
  HRESULT execute(host::IHostArray* values, host::IHostTrackCancel* trackCancel,
                  host::IGPEnvironmentManager* environment, host::IGPMessages* messages) override;

  virtual ~GpZefFunctionBase();
  virtual decore::str_t toolName() = 0;
  virtual decore::str_t toolDisplayName() = 0;
  virtual decore::str_t toolHelpFile() = 0;
  virtual LONG toolHelpContext() = 0;
  // The tool name and "_management.xml".
  virtual decore::str_t toolMetadataFile();
  // Called at the end of every validation; nothing in the base.
  virtual void updateParameters(gputils::GpParameterContext& context);
  virtual void executeTool(gputils::GpParameterContext& context, gpzef_utils::CancelChecker& checker,
                           gpzef_utils::Messages& messages) = 0;

  const gputils::GpParameterList& parameters() const { return parameters_; }

 protected:
  // Tool constructors add their definitions in parameter order.
  void addParameter(gputils::GpParameterDef& definition);

 private:
  HRESULT checkValueCount(int expected, int actual);
  // Error information of IGPFunction with the tool's help; code, or the
  // failure to make the information.
  HRESULT setComErrorInfo(HRESULT code, BSTR description);
  // S_OK for values whose validation holds nothing worse than a warning;
  // else S_FALSE, after adding "Failed to execute (<tool>). Parameters are
  // not valid." and the validation's messages to messages.
  HRESULT checkValues(host::IGPFunction* self, host::IHostArray* values, host::IGPEnvironmentManager* environment,
                      host::IGPMessages* messages);
  void reportErrorInfo(host::IGPMessages* messages);

  win::ComPtr<host::IGPUtilities> utilities_;
  win::ComPtr<host::IGPFunctionFactory> factory_;
  gputils::GpParameterList parameters_;
};

// The base of a tool class; it adds nothing.
template <class Tool, class Base = GpZefFunctionBase>
class GpZefFunction : public Base {};

}  // namespace gpzef
