// gputils::GpParameterContext: what the host passed to one validate or
// execute call: its array of parameters, its environment manager, the
// utilities object, and for validate the update flags and the message
// list, one message per parameter. gputils::setMessage fills a host
// message. Failed host calls throw decore::Exception (source
// "sources\gputils\GpZefParameterContext"); a missing array raises
// _com_error with E_POINTER.
#pragma once

#include "core/str.h"
#include "platform/host/gp/framework_interfaces.h"
#include "platform/host/gp/parameter_interfaces.h"
#include "platform/win/com_ptr.h"

namespace gputils {

class GpParameterContext {
 public:
  // A null utilities object is replaced by a new one.
  GpParameterContext(host::IHostArray* parameters, host::IGPEnvironmentManager* environment,
                     host::IGPUtilities* utilities);

  unsigned size() const;
  // Null for an index not below size(); the element as a parameter.
  win::ComPtr<host::IGPParameter> parameterAt(unsigned index) const;
  // The element itself.
  win::ComPtr<IUnknown> elementAt(unsigned index) const;
  // The element's value, unpacked by the utilities object.
  win::ComPtr<host::IGPValue> valueAt(unsigned index) const;
  // Stores the value into the element; nothing for an index not below
  // size().
  void setValueAt(unsigned index, host::IGPValue* value) const;

  host::IGPEnvironmentManager* environment() const { return environment_.get(); }
  host::IGPUtilities* utilities() const { return utilities_.get(); }

  // Filled by validate only.
  void setValidation(bool notUpdating, bool updating, host::IGPMessages* messages);
  bool notUpdating() const { return notUpdating_; }
  bool updating() const { return updating_; }
  host::IGPMessages* messages() const { return messages_.get(); }

 private:
  win::ComPtr<host::IHostArray> parameters_;
  win::ComPtr<host::IGPEnvironmentManager> environment_;
  win::ComPtr<host::IGPUtilities> utilities_;
  bool notUpdating_ = false;
  bool updating_ = false;
  win::ComPtr<host::IGPMessages> messages_;
};

// Message types this library writes.
constexpr LONG kMessageError = 100;
constexpr LONG kMessageWarning = 50;
constexpr LONG kMessageCancelled = 200;

// Sets the type and the description, or the type, the code and the
// description.
void setMessage(host::IGPMessage* message, LONG type, const decore::str_t& text);
void setMessage(host::IGPMessage* message, LONG type, LONG code, const decore::str_t& text);

}  // namespace gputils
