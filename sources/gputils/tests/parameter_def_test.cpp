// The parameter library: the list, the host parameter a definition makes,
// values beyond the host's array, and validation with every way it ends.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "core/com_check.h"
#include "core/exception.h"
#include "core/tool_utils.h"
#include "sources/gputils/GpZefConfigKeywords.h"
#include "sources/gputils/GpZefParameterAction.h"
#include "sources/gputils/tests/dialog.h"

using gp_test::MessageFields;
using gp_test::take;
using gp_test::Text;
using gputils_test::Dialog;

namespace {

// A text parameter whose own check the test sets; with a domain, the
// string list holding "good".
class Probe : public gputils::GpParameterDef {
 public:
  // The label is built from the name, so a parameter called "required" puts "Label of required: "
  // before its own messages.
  Probe(const char16_t* name, int type, bool withDomain = false)
      : GpParameterDef(name, decore::str_t(u"Label of ") + name, type, gputils::kInput), withDomain_(withDomain) {}
  std::function<void(host::IGPMessage*)> check;
  // Counts how often validation got as far as the parameter's own check; tests use it to prove
  // that an earlier step ended the run.
  int checks = 0;

  win::ComPtr<host::IGPDataType> createDataType() override {
    return host::makeAs<host::IGPDataType, host::DataTypeObject>(host::DataTypeObject::Kind::String);
  }
  win::ComPtr<host::IGPDomain> createDomain() override {
    // Without a domain the value goes straight to validateValue, so a test can choose whether the
    // domain step takes part.
    if (!withDomain_) return nullptr;
    auto list = host::make<host::StringListDomainObject>();
    list->AddString(Text(u"good"), Text(u"good"));
    return list->as<host::IGPDomain>();
  }
  void validateValue(gputils::GpParameterContext&, host::IGPMessage* message) override {
    // Counted before the check runs, so a check that throws is counted too.
    ++checks;
    if (check) check(message);
  }

 private:
  bool withDomain_;
};

// Takes the getter as a member pointer, so one helper reads any text property of the host
// parameter.
std::u16string textOf(host::IGPParameter* parameter, HRESULT (host::IGPParameter::*get)(BSTR*)) {
  BSTR text = nullptr;
  (parameter->*get)(&text);
  return take(text);
}

}  // namespace

TEST(ParameterList, IndexesFollowTheOrderAndTheCountEndsAtTheLastRequiredOne) {
  // "again" repeats the name of the first definition, to show that a duplicate still gets a
  // position of its own, 3, although a search by name does not lead to it.
  Probe in(u"in_data", gputils::kRequired), keyword(u"config_keyword", gputils::kOptional),
      out(u"out_data", gputils::kDerived), again(u"in_data", gputils::kOptional);
  gputils::GpParameterList list;
  for (gputils::GpParameterDef* definition : {static_cast<gputils::GpParameterDef*>(&in), static_cast<gputils::GpParameterDef*>(&keyword),
                                              static_cast<gputils::GpParameterDef*>(&out), static_cast<gputils::GpParameterDef*>(&again)}) {
    list.add(definition);
  }
  EXPECT_EQ(std::vector<int>({in.index(), keyword.index(), out.index(), again.index()}), (std::vector<int>{0, 1, 2, 3}));
  // Only the first of the four is required, so the count stays 1 however many optional and derived
  // ones follow.
  EXPECT_EQ(list.minValueCount(), 1);
  EXPECT_EQ(list.indexOf(u"in_data"), 0) << "a name listed twice keeps its first index";
  EXPECT_EQ(list.indexOf(u"out_data"), 2);
  // Case matters in the search.
  EXPECT_EQ(list.indexOf(u"IN_DATA"), -1);
  EXPECT_EQ(list.indexOf(u"missing"), -1);
  EXPECT_EQ(in.owner(), &list);

  // New definitions, because adding one to a second list would overwrite the owner and index that
  // the first list gave it.
  Probe first(u"in_data", gputils::kRequired), derived(u"out_data", gputils::kDerived);
  gputils::GpParameterList compress;
  compress.add(&first);
  compress.add(&derived);
  EXPECT_EQ(compress.minValueCount(), 1);
}

TEST(ParameterDef, TheHostParameterDescribesTheDefinition) {
  gputils::GpConfigKeywords keyword(u"config_keyword", u"Configuration keyword", gputils::kOptional, gputils::kInput);
  keyword.addDependency(u"in_data");
  Dialog dialog({&keyword});
  win::ComPtr<host::IGPParameter> parameter = dialog.parameter(0);
  EXPECT_EQ(textOf(parameter.get(), &host::IGPParameter::get_Name), u"config_keyword");
  EXPECT_EQ(textOf(parameter.get(), &host::IGPParameter::get_DisplayName), u"Configuration keyword");
  // Starts at a value that is no direction, so a getter that leaves it untouched fails the check;
  // the count further down starts at -1 for the same reason.
  LONG number = -1;
  parameter->get_Direction(&number);
  EXPECT_EQ(number, gputils::kInput);
  parameter->get_ParameterType(&number);
  EXPECT_EQ(number, gputils::kOptional);
  win::ComPtr<host::IGPDataType> dataType;
  parameter->get_DataType(dataType.put());
  BSTR text = nullptr;
  dataType->get_Name(&text);
  EXPECT_EQ(take(text), u"String");
  win::ComPtr<host::IGPDomain> domain;
  parameter->get_Domain(domain.put());
  LONG count = -1;
  domain.as<host::IGPStringListDomain>()->get_StringCount(&count);
  // The string list exists from the start but is empty, because keywords are added by a refresh
  // and none has run yet.
  EXPECT_EQ(count, 0);
  win::ComPtr<host::IHostStringArray> dependencies;
  parameter->get_ParameterDependencies(dependencies.put());
  ASSERT_TRUE(dependencies);
  dependencies->get_Element(0, &text);
  EXPECT_EQ(take(text), u"in_data");
  win::ComPtr<host::IGPValue> value;
  parameter->get_Value(value.put());
  // The keyword parameter starts with a string value holding an empty text, not with a missing
  // value.
  value.as<host::IGPStringValue>()->get_Value(&text);
  EXPECT_EQ(take(text), u"") << "the default keyword";

  Probe plain(u"plain", gputils::kRequired);
  Dialog other({&plain});
  other.parameter(0)->get_ParameterDependencies(dependencies.put());
  EXPECT_FALSE(dependencies) << "no dependencies, no array";
  other.parameter(0)->get_Value(value.put());
  // Probe does not override createValue, and the base makes none, so the host parameter starts
  // without a value.
  EXPECT_FALSE(value);
}

TEST(ParameterDef, ValuesBeyondTheHostsArrayAreMissing) {
  Probe required(u"required", gputils::kRequired);
  gputils::GpConfigKeywords keyword(u"config_keyword", u"Configuration keyword", gputils::kOptional, gputils::kInput);
  Dialog dialog({&required});
  // The dialog filled the host's array in its constructor, so adding to the list afterwards gives
  // the keyword index 1 in an array of one element.
  dialog.list.add(&keyword);  // index 1, beyond the array
  gputils::GpParameterContext context = dialog.context();
  // This one is inside the array but has no value yet; the keyword has no place there at all. Both
  // count as having no value.
  EXPECT_FALSE(required.hasValue(context));
  EXPECT_FALSE(keyword.hasValue(context));
  try {
    // The two cases part here: a required parameter throws, while the optional keyword below gets
    // a new empty value from createValue.
    required.getValue(context);
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "Label of required: value is required");
  }
  win::ComPtr<host::IGPValue> value = keyword.getValue(context);
  ASSERT_TRUE(value.as<host::IGPStringValue>());
  EXPECT_EQ(keyword.getKeyword(context), u"");
  // Setting a value beyond the array is dropped without an error, so a caller learns of it only
  // through hasValue.
  keyword.setValue(context, host::makeAs<host::IGPValue, host::StringValue>(u"lost").get());
  EXPECT_FALSE(keyword.hasValue(context)) << "nothing to store it in";

  auto derived = host::makeAs<host::IGPValue, host::StringValue>(u"derived");
  required.setValue(context, derived.get());
  EXPECT_TRUE(required.hasValue(context));
  // The same pointer comes back: the value is stored as the object itself and not as a copy.
  EXPECT_EQ(required.getValue(context).get(), derived.get());
}

TEST(ParameterDef, ValidationEndsEarlyForDerivedEmptyRejectedOrActedOnValues) {
  Probe required(u"required", gputils::kRequired), optional(u"optional", gputils::kOptional),
      derived(u"derived", gputils::kDerived), listed(u"listed", gputils::kOptional, true),
      acted(u"acted", gputils::kOptional, true);
  // Leaves an error in the message and returns normally; the error alone has to stop the steps
  // that follow.
  struct Refusal : gputils::GpParameterValidateActionBase {
    void run(gputils::GpParameterContext&, host::IGPMessage* message) override {
      gputils::setMessage(message, gputils::kMessageError, 9, u"refused first");
    }
  };
  acted.setValidateAction(std::make_unique<Refusal>());
  Dialog dialog({&required, &optional, &derived, &listed, &acted});
  // A value is present, so the empty message shows that the parameter was skipped for being
  // derived and not for being empty.
  dialog.type(2, u"anything");
  dialog.type(3, u"bad");
  // The domain would accept "good", so only the action can be what ends this validation.
  dialog.type(4, u"good");
  std::vector<MessageFields> messages = dialog.validate();
  // In order: a required value is missing, an optional one may be, a derived one is skipped, the
  // domain refuses "bad", and the action refuses first, with its own code 9.
  EXPECT_EQ(messages, (std::vector<MessageFields>{
                          {host::kMessageError, 1, u"Label of required: Value is required"},
                          {},
                          {},
                          {host::kMessageError, 1, host::StringListDomainObject::kNotInList},
                          {host::kMessageError, 9, u"refused first"},
                      }));
  // None of the five got as far as its own check, the optional one included, because an empty
  // value is not checked.
  EXPECT_EQ(required.checks + optional.checks + derived.checks + listed.checks + acted.checks, 0);

  dialog.type(3, u"good");
  dialog.type(1, u"typed");
  messages = dialog.validate();
  EXPECT_EQ(messages[3], MessageFields{}) << "accepted by its domain";
  // The count is 1 and not 2 because the first run, with "bad", ended at the domain.
  EXPECT_EQ(listed.checks, 1);
  EXPECT_EQ(optional.checks, 1) << "no domain: straight to its own check";
}

TEST(ParameterDef, EveryKindOfFailureInsideValidationBecomesTheParametersMessage) {
  Probe probe(u"probe", gputils::kRequired);
  Dialog dialog({&probe});
  dialog.type(0, u"value");
  struct Case {
    const char* name;
    std::function<void()> fail;
    MessageFields expected;
  };
  // The error info gives the COM error a description, so the expected text is made by the same
  // function that reports it. The _com_error takes over this reference, so it is not released
  // here.
  IErrorInfo* info = win::createErrorInfo(GUID_NULL, u"Korvane", u"no such thing");
  const _com_error comError(E_ACCESSDENIED, info);
  // A COM error keeps its own HRESULT as the code, and a cancel becomes an abort message with
  // E_ABORT. The other three become errors with code 1; the thrown int carries no text, so the
  // parameter's label and a fixed sentence stand in for it.
  const Case cases[] = {
      {"COM error", [&] { throw comError; },
       {host::kMessageError, E_ACCESSDENIED, utils::comErrorToString(comError).c_str()}},
      {"cancel", [] { throw gpzef_utils::OperationCancelledException(); },
       {host::kMessageAbort, E_ABORT, u"Execution was cancelled by user"}},
      {"standard exception", [] { throw std::invalid_argument("bad argument"); }, {host::kMessageError, 1, u"bad argument"}},
      {"library exception", [] { decore::src_location_t(u"sources\\test", 7).raise(u"it broke"); },
       {host::kMessageError, 1, u"it broke\nFile: sources\\test, line: 7"}},
      {"anything else", [] { throw 42; }, {host::kMessageError, 1, u"Label of probe: internal validation error"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The check refers to the loop's case, so it is set anew in each round before validation calls
    // it.
    probe.check = [&](host::IGPMessage*) { c.fail(); };
    // Each validate call makes new messages, so the result of one case cannot hide that of the
    // next.
    EXPECT_EQ(dialog.validate()[0], c.expected);
  }
}

TEST(ParameterDef, AnElementThatIsNoParameterOrAParameterWithoutDataTypeIsReported) {
  Probe probe(u"probe", gputils::kRequired);
  Dialog dialog({&probe});
  auto values = host::makeAs<host::IHostArray, host::ArrayObject>();
  // Puts a bare value where a parameter belongs, so the element exists but does not have the
  // parameter interface.
  values->Add(host::makeAs<host::IGPValue, host::StringValue>(u"bare value").get());
  dialog.parameters = values;
  EXPECT_EQ(dialog.validate()[0], (MessageFields{host::kMessageError, 1, u"Invalid parameter"}));

  // Adding the same definition to a second list replaces its owner and index; the first dialog is
  // not validated after this.
  Dialog again({&probe});
  auto edit = again.parameter(0).as<host::IGPParameterEdit>();
  // With a value set, the run gets past "Value is required" and reaches the missing data type.
  edit->put_Value(host::makeAs<host::IGPValue, host::StringValue>(u"x").get());
  edit->put_DataType(nullptr);
  edit->put_Domain(host::makeAs<host::IGPDomain, host::StringListDomainObject>().get());
  EXPECT_EQ(again.validate()[0], (MessageFields{host::kMessageError, 1, u"Invalid data type"}));
}

TEST(CopyMessageIfHigher, KeepsTheMoreSevereMessageAndCopiesTypeTextAndCode) {
  auto target = host::makeAs<host::IGPMessage, host::MessageObject>(host::kMessageWarning, 3, u"careful");
  auto equal = host::makeAs<host::IGPMessage, host::MessageObject>(host::kMessageWarning, 4, u"other warning");
  auto error = host::makeAs<host::IGPMessage, host::MessageObject>(host::kMessageError, 1, u"broken");
  // Both are warnings, and an equal severity does not replace: the first text and its code 3 stay.
  utils::copyMessageIfHigher(target.get(), equal.get());
  EXPECT_EQ(gp_test::fieldsOf(target.get()), (MessageFields{host::kMessageWarning, 3, u"careful"}));
  // A missing source leaves the target as it is.
  utils::copyMessageIfHigher(target.get(), static_cast<host::IGPMessage*>(nullptr));
  // Logging starts only now, so the log holds the calls for the one copy that changes the target.
  host::script().startLog();
  utils::copyMessageIfHigher(target.get(), error.get());
  EXPECT_EQ(gp_test::fieldsOf(target.get()), (MessageFields{host::kMessageError, 1, u"broken"}));
  std::vector<std::string> puts;
  for (const std::string& call : host::script().log()) {
    // Reading the target back is logged as well, so only the setters are kept, cut at the bracket
    // to drop their arguments.
    if (call.find(".put_") != std::string::npos) puts.push_back(call.substr(0, call.find('(')));
  }
  // The type is written first, then the text, then the code.
  EXPECT_EQ(puts, (std::vector<std::string>{"IGPMessage.put_Type", "IGPMessage.put_Description", "IGPMessage.put_ErrorCode"}));
  host::script().clear();

  // An empty message ranks below an error, so the copy is attempted and runs into the scripted
  // failure.
  auto fresh = host::makeAs<host::IGPMessage, host::MessageObject>();
  host::script().fail("IGPMessage.put_Description", E_ACCESSDENIED);
  try {
    utils::copyMessageIfHigher(fresh.get(), error.get());
    ADD_FAILURE() << "no exception";
  } catch (const _com_error& failure) {
    // The host's own HRESULT comes through in the exception unchanged.
    EXPECT_EQ(failure.Error(), E_ACCESSDENIED);
  }
  host::script().clear();
  // Unlike a missing source, a missing target raises an error.
  EXPECT_THROW(utils::copyMessageIfHigher(static_cast<host::IGPMessage*>(nullptr), error.get()), _com_error);
}
