// A tool's dialog as the host runs it, for parameter definitions without a
// tool: the host parameters the definitions describe, values typed in as
// texts and made by each parameter's data type, and a validation of every
// definition in order.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "platform/host/gp/tests/gp_fixture.h"
#include "sources/domains/tests/domain_classes.h"
#include "sources/gputils/GpZefParameterList.h"

namespace gputils_test {

class Dialog {
 public:
  explicit Dialog(std::vector<gputils::GpParameterDef*> definitions) {
    host::registerGeoprocessingClasses();
    domain_test::registerDomainClasses();
    parameters = host::makeAs<host::IHostArray, host::ArrayObject>();
    for (gputils::GpParameterDef* definition : definitions) {
      list.add(definition);
      parameters->Add(definition->createParameter().get());
    }
  }

  win::ComPtr<host::IGPParameter> parameter(int index) const {
    win::ComPtr<IUnknown> element;
    parameters->get_Element(index, element.put());
    return element.as<host::IGPParameter>();
  }

  // The value the parameter's data type makes of the text.
  void type(int index, const std::u16string& text) {
    win::ComPtr<host::IGPDataType> dataType;
    parameter(index)->get_DataType(dataType.put());
    win::ComPtr<host::IGPValue> value;
    ASSERT_EQ(dataType->CreateValue(gp_test::Text(text), value.put()), S_OK);
    parameter(index).as<host::IGPParameterEdit>()->put_Value(value.get());
  }

  gputils::GpParameterContext context(bool updating = false, host::IGPEnvironmentManager* environment = nullptr) {
    gputils::GpParameterContext made(parameters.get(), environment, nullptr);
    messages = host::makeAs<host::IGPMessages, host::MessagesObject>();
    messages->AddEmptyMessages(list.size());
    made.setValidation(!updating, updating, messages.get());
    return made;
  }

  // One message per definition.
  std::vector<gp_test::MessageFields> validate(bool updating = false) {
    gputils::GpParameterContext validation = context(updating);
    for (gputils::GpParameterDef* definition : list.definitions()) definition->validate(validation);
    return gp_test::fieldsOf(messages.get());
  }

  gputils::GpParameterList list;
  win::ComPtr<host::IHostArray> parameters;
  win::ComPtr<host::IGPMessages> messages;
};

}  // namespace gputils_test
