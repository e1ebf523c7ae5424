// gputils::GpParameterDef: one tool parameter (name, label, kind,
// direction, dependencies, an optional action run before validation), and
// the base of every concrete parameter class. It makes the host parameter
// object that describes the parameter to the host, validates the value the
// host passes for it, and reads and writes that value.
//
// Failed host calls throw decore::Exception (source
// "sources\gputils\GpZefParameterDef"); a call through a missing object
// raises _com_error with E_POINTER. validate lets nothing out but a
// failure to get its message.
#pragma once

#include <memory>
#include <vector>

#include "core/str.h"
#include "platform/host/gp/framework_interfaces.h"
#include "platform/host/gp/parameter_interfaces.h"
#include "platform/win/com_ptr.h"
#include "sources/gputils/GpZefParameterContext.h"

namespace gputils {

class GpParameterList;

// Run before a parameter is validated; an error it leaves in the message
// ends that parameter's validation.
class GpParameterValidateActionBase {
 public:
  virtual ~GpParameterValidateActionBase() = default;
  virtual void run(GpParameterContext& context, host::IGPMessage* message) = 0;
};

// Parameter types and directions.
constexpr int kRequired = 0;
constexpr int kOptional = 1;
constexpr int kDerived = 2;
constexpr int kInput = 0;
constexpr int kOutput = 1;

class GpParameterDef {
 public:
  // Signals inside validate that the message stays as it is.
  struct no_change_message_exception {};

  GpParameterDef(const decore::str_t& name, const decore::str_t& label, int parameterType, int direction);
  GpParameterDef(const GpParameterDef&) = delete;
  GpParameterDef& operator=(const GpParameterDef&) = delete;

  // The class's own check of a present value; the base checks nothing.
  virtual void validateValue(GpParameterContext& context, host::IGPMessage* message);
  virtual win::ComPtr<host::IGPDataType> createDataType() = 0;
  // None in the base.
  virtual win::ComPtr<host::IGPDomain> createDomain();
  // A new, empty value of the parameter's type; none in the base.
  virtual win::ComPtr<host::IGPValue> createValue();

  const decore::str_t& name() const { return name_; }
  const decore::str_t& label() const { return label_; }
  int parameterType() const { return parameterType_; }
  int direction() const { return direction_; }
  const std::vector<decore::str_t>& dependencies() const { return dependencies_; }
  const GpParameterList* owner() const { return owner_; }
  int index() const { return index_; }

  void addDependency(const decore::str_t& name);
  // Owns the action; one set before is deleted.
  void setValidateAction(std::unique_ptr<GpParameterValidateActionBase> action);

  win::ComPtr<host::IGPParameter> getParameter(GpParameterContext& context) const;
  void setValue(GpParameterContext& context, host::IGPValue* value) const;
  // False beyond the host's array, without a value, or for an empty one.
  bool hasValue(GpParameterContext& context) const;
  // The value when there is one; else createValue's for an optional or
  // derived parameter, and std::runtime_error "<label>: value is required"
  // for a required one.
  win::ComPtr<host::IGPValue> getValue(GpParameterContext& context);
  // The host parameter object that describes this parameter.
  win::ComPtr<host::IGPParameter> createParameter();
  // Fills this parameter's message of the context; derived parameters are
  // not validated.
  void validate(GpParameterContext& context);

  // The label, ": " and the text: an error with the code, or a warning
  // unless the message already holds a warning or an error.
  void addError(host::IGPMessage* message, const decore::str_t& text, LONG code) const;
  void addWarning(host::IGPMessage* message, const decore::str_t& text) const;

 protected:
  ~GpParameterDef();

 private:
  friend class GpParameterList;
  void checkPresentValue(GpParameterContext& context, host::IGPParameter* parameter, host::IGPValue* value,
                         host::IGPMessage* message);

  decore::str_t name_;
  decore::str_t label_;
  int parameterType_;
  int direction_;
  std::vector<decore::str_t> dependencies_;
  const GpParameterList* owner_ = nullptr;
  int index_ = -1;
  std::unique_ptr<GpParameterValidateActionBase> validateAction_;
};

}  // namespace gputils
