// The geoprocessing-function base with a tool of the tests' own over a
// korvane of the shared datasets: its answers to the host, validation as
// the dialog runs it, and execute with its messages, their severities and
// every kind of exception inside its net.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <stdexcept>

#include "core/exception.h"
#include "platform/win/variant.h"
#include "sources/domains/tests/domain_classes.h"
#include "sources/gputils/GpZefCompressFunctionParam.h"
#include "sources/tools/GpZefFunctionBase.h"
#include "sources/tools/GpZefWoCancelChecker.h"
#include "sources/tools/GpZefWoMessages.h"
#include "platform/host/gp/tests/gp_fixture.h"

using gp_test::GpKorvaneTest;
using gp_test::MessageFields;
using gp_test::take;
using gp_test::Text;

namespace {

// The compress tool's parameters and names, and a work of the test's
// choosing.
class TestTool : public gpzef::GpZefFunction<TestTool> {
 public:
  // The order of these calls is the order of the definitions: in_data is element 0 and out_data
  // element 1 of the parameter array. dialogValues and the expected message lists count on it.
  TestTool() {
    in.setCompressedChecking(false);
    addParameter(in);
    addParameter(out);
  }
  decore::str_t toolName() override { return u"CompressFileKorvaneData"; }
  decore::str_t toolDisplayName() override { return u"Compress File Korvane Data"; }
  decore::str_t toolHelpFile() override { return u"PellionMain.chm"; }
  LONG toolHelpContext() override { return 3230001; }
  // Does nothing until a test sets the update hook, so most tests see validation by the parameter
  // definitions alone.
  void updateParameters(gputils::GpParameterContext& context) override {
    if (update) update(context);
  }
  void executeTool(gputils::GpParameterContext& context, gpzef_utils::CancelChecker& checker,
                   gpzef_utils::Messages& messages) override {
    // Counted before the hook runs, so a work that throws still counts as a run; runs == 0
    // therefore proves that execute stopped before the tool.
    ++runs;
    if (work) work(context, checker, messages);
  }

  // The only required parameter, so validation accepts an array of one value and names 1 as the
  // number it wants.
  gputils::GpCompressFKVNDataFunctionDatasetParam in{u"in_data", u"Input file korvane data", gputils::kRequired,
                                                     gputils::kInput};
  gputils::GpCompressFKVNDataFunctionDatasetParam out{u"out_data", u"Compressed data", gputils::kDerived,
                                                      gputils::kOutput};
  // Both hooks may capture a test's locals by reference, so a hook must be replaced or left
  // uncalled once those locals are gone.
  std::function<void(gputils::GpParameterContext&)> update;
  std::function<void(gputils::GpParameterContext&, gpzef_utils::CancelChecker&, gpzef_utils::Messages&)> work;
  int runs = 0;
};

// The same with an optional output, which validation checks against the
// overwrite setting.
class TargetTool : public TestTool {
 public:
  // The base constructor has already added in_data and out_data, so target gets index 2 in the
  // values and in the messages of validation.
  TargetTool() { addParameter(target); }
  gputils::GpCompressFKVNDataFunctionDatasetParam target{u"target", u"Target", gputils::kOptional, gputils::kOutput};
};

// What the tool's COM class adds: the count and the interfaces.
template <class Tool>
class ToolObject final : public Tool {
 public:
  // Clears the result before looking at the interface ID, so a refused interface leaves a null
  // pointer. A granted one is counted, and the caller has to release it.
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!IsEqualGUID(iid, IID_IUnknown) && !IsEqualGUID(iid, host::IGPFunction::iid)) return E_NOINTERFACE;
    *object = static_cast<host::IGPFunction*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++count_; }
  ULONG Release() override {
    // The new count is kept in a local because count_ no longer exists after the delete, yet the
    // result still has to be returned.
    ULONG left = --count_;
    if (left == 0) delete this;
    return left;
  }

 private:
  // Starts at 1 for the creator. A new object therefore goes into ComPtr::adopt, which takes over
  // that reference; a pointer that added its own would keep the object alive for good.
  std::atomic<ULONG> count_{1};
};

// Leaves error information pending on the thread, as a failing host call does. With texts it is a
// list information that carries each of them, without texts a plain one with only the description.
void setPendingError(const char16_t* source, const char16_t* description, std::vector<std::u16string> texts = {}) {
  IErrorInfo* info = texts.empty() ? win::createErrorInfo(GUID_NULL, source, description)
                                   : win::createErrorListInfo(GUID_NULL, source, description, std::move(texts));
  SetErrorInfo(0, info);
  // SetErrorInfo holds a reference of its own, so the one from the creation is given back here.
  info->Release();
}

// Adds a fresh tool to the korvane fixture for each test, with helpers that build the value array
// and collect what validate and execute report.
class FunctionBaseTest : public GpKorvaneTest {
 protected:
  void SetUp() override {
    GpKorvaneTest::SetUp();
    domain_test::registerDomainClasses();
    // Error information belongs to the thread and outlives a test, so anything left by an earlier
    // one is dropped before this test looks at it.
    SetErrorInfo(0, nullptr);
    tool = win::ComPtr<ToolObject<TestTool>>::adopt(new ToolObject<TestTool>);
  }

  // The host's array of the tool's parameters, the first holding a value
  // typed in (none when empty), as the dialog has them.
  win::ComPtr<host::IHostArray> dialogValues(const std::u16string& input, int count = 2) {
    win::ComPtr<host::IHostArray> parameters;
    EXPECT_EQ(tool->getParameterInfo(parameters.put()), S_OK);
    auto values = host::makeAs<host::IHostArray, host::ArrayObject>();
    // The first two elements are the tool's own parameters. Any beyond them are bare host
    // parameters that match no definition: a count of 3 gives in_data, out_data and one extra, a
    // count of 1 leaves out_data away.
    for (int i = 0; i < count; ++i) {
      win::ComPtr<IUnknown> element;
      if (i < 2) {
        parameters->get_Element(i, element.put());
      } else {
        element = win::ComPtr<IUnknown>(host::makeAs<host::IGPParameter, host::ParameterObject>().get());
      }
      values->Add(element.get());
    }
    // An array of no values has no element 0 to fill, hence the check of the count as well.
    if (!input.empty() && count > 0) {
      win::ComPtr<IUnknown> first;
      values->get_Element(0, first.put());
      // The array holds the parameter object itself, so setting the value through this pointer
      // changes what the tool will find in the array.
      first.as<host::IGPParameterEdit>()->put_Value(value(input).get());
    }
    return values;
  }

  // Runs validate and gives the fields of its messages. An empty vector can mean that validate
  // left no list at all, so a test that cares about the difference asks for the result too.
  std::vector<MessageFields> validated(host::IHostArray* values, HRESULT* result = nullptr) {
    win::ComPtr<host::IGPMessages> messages;
    HRESULT hr = tool->validate(values, VARIANT_TRUE, nullptr, messages.put());
    if (result) *result = hr;
    return messages ? gp_test::fieldsOf(messages.get()) : std::vector<MessageFields>{};
  }

  // execute's result and the messages it left.
  std::pair<HRESULT, std::vector<MessageFields>> executed(host::IHostArray* values,
                                                          host::IHostTrackCancel* tracker = nullptr) {
    // A new list for each call, so the fields returned are only those this execute added.
    auto messages = host::makeAs<host::IGPMessages, host::MessagesObject>();
    HRESULT hr = tool->execute(values, tracker, nullptr, messages.get());
    return {hr, gp_test::fieldsOf(messages.get())};
  }

  win::ComPtr<ToolObject<TestTool>> tool;
};

// Cuts the text at its last ", line: ", so expectations don't depend on line numbers: a text
// ending in "test, line: 12" then ends in "test". Without that mark rfind gives npos and substr
// keeps the whole text.
std::u16string withoutLine(std::u16string text) { return text.substr(0, text.rfind(u", line: ")); }

}  // namespace

TEST_F(FunctionBaseTest, TheToolAnswersForItsNamesHelpAndEmptyObjects) {
  BSTR text = nullptr;
  EXPECT_EQ(tool->getName(&text), S_OK);
  EXPECT_EQ(take(text), u"CompressFileKorvaneData");
  EXPECT_EQ(tool->getDisplayName(&text), S_OK);
  EXPECT_EQ(take(text), u"Compress File Korvane Data");
  EXPECT_EQ(tool->getHelpFile(&text), S_OK);
  EXPECT_EQ(take(text), u"PellionMain.chm");
  EXPECT_EQ(tool->getMetadataFile(&text), S_OK);
  // The tool defines no metadata name itself; the base builds it from toolName and the ending
  // "_management.xml".
  EXPECT_EQ(take(text), u"CompressFileKorvaneData_management.xml");
  LONG context = 0;
  EXPECT_EQ(tool->getHelpContext(&context), S_OK);
  EXPECT_EQ(context, 3230001);
  // Starts out holding an object, so the null found after the call cannot be just the pointer's
  // initial state.
  win::ComPtr<IUnknown> none = win::ComPtr<IUnknown>(host::makeAs<host::IGPMessage, host::MessageObject>().get());
  EXPECT_EQ(tool->getNullObject(none.put()), S_OK);
  EXPECT_FALSE(none);
  VARIANT empty;
  // A type other than VT_EMPTY beforehand shows that the call itself writes the variant.
  empty.vt = VT_I4;
  EXPECT_EQ(tool->getEmptyVariant(nullptr, &empty), S_OK);
  EXPECT_EQ(empty.vt, VT_EMPTY);
  // Each call gets a null result pointer and has to refuse it with E_POINTER instead of writing
  // through it.
  for (HRESULT hr : {tool->getName(nullptr), tool->getHelpContext(nullptr), tool->getNullObject(nullptr),
                     tool->getEmptyVariant(nullptr, nullptr), tool->getFunctionNameObject(nullptr)}) {
    EXPECT_EQ(hr, E_POINTER);
  }
}

TEST_F(FunctionBaseTest, TheFunctionNameComesFromTheFactory) {
  win::ComPtr<host::IHostName> name;
  ASSERT_EQ(tool->getFunctionNameObject(name.put()), S_OK);
  BSTR text = nullptr;
  name->get_NameString(&text);
  EXPECT_EQ(take(text), u"CompressFileKorvaneData");
  // A scripted failure stays in force until clear, so each of the following cases begins with a
  // clean script. The factory's own error code reaches the caller unchanged.
  host::script().fail("IGPFunctionFactory.GetFunctionName", E_ACCESSDENIED);
  EXPECT_EQ(tool->getFunctionNameObject(name.put()), E_ACCESSDENIED);
  host::script().clear();
  // Here the factory reports success but gives no name, and the tool turns that into E_FAIL rather
  // than returning S_OK with a null.
  host::script().returnNull("IGPFunctionFactory.GetFunctionName");
  EXPECT_EQ(tool->getFunctionNameObject(name.put()), E_FAIL);
  host::script().clear();
  host::script().removeInterface("IGPFunctionFactory");
  // The fixture's tool was made while the factory interface was still there, so this case needs a
  // tool made after its removal.
  auto withoutFactory = win::ComPtr<ToolObject<TestTool>>::adopt(new ToolObject<TestTool>);
  EXPECT_EQ(withoutFactory->getFunctionNameObject(name.put()), E_POINTER);
}

TEST_F(FunctionBaseTest, TheParameterInfoHoldsOneHostParameterPerDefinition) {
  win::ComPtr<host::IHostArray> parameters;
  ASSERT_EQ(tool->getParameterInfo(parameters.put()), S_OK);
  std::vector<std::u16string> names;
  LONG count = 0;
  parameters->get_Count(&count);
  // The names are collected in array order, so the comparison also checks that the parameters come
  // in the order in which the tool added them.
  for (LONG i = 0; i < count; ++i) {
    win::ComPtr<IUnknown> element;
    parameters->get_Element(i, element.put());
    BSTR text = nullptr;
    element.as<host::IGPParameter>()->get_Name(&text);
    names.push_back(take(text));
  }
  EXPECT_EQ(names, (std::vector<std::u16string>{u"in_data", u"out_data"}));

  host::script().removeInterface("IGPParameter");
  EXPECT_EQ(tool->getParameterInfo(parameters.put()), E_FAIL) << "a definition that made no parameter";
  // After a failure the caller gets no array, not one filled only up to the definition that
  // failed.
  EXPECT_FALSE(parameters);
  host::script().clear();
  host::script().removeInterface("IGPParameterEdit");
  EXPECT_EQ(tool->getParameterInfo(parameters.put()), E_POINTER) << "a COM error's own code";
}

TEST_F(FunctionBaseTest, TooFewValuesAreRefusedWithErrorInformationAndNoList) {
  HRESULT hr = S_OK;
  win::ComPtr<host::IGPMessages> messages;
  auto none = host::makeAs<host::IHostArray, host::ArrayObject>();
  // With no values at all validate fails as a call: the reason goes into the thread's error
  // information and no message list is made. Wrong values, in contrast, give S_OK and a list.
  EXPECT_EQ(tool->validate(none.get(), VARIANT_TRUE, nullptr, messages.put()), E_FAIL);
  EXPECT_FALSE(messages);
  win::ComPtr<IErrorInfo> info;
  // GetErrorInfo hands the information over and clears it from the thread, so it is fetched once
  // and all its fields are read from this pointer.
  ASSERT_EQ(GetErrorInfo(0, info.put()), S_OK);
  BSTR text = nullptr;
  info->GetDescription(&text);
  // The 1 is the number of required parameters, the 0 the length of the array passed.
  EXPECT_EQ(take(text), u"Invalid number of paramters. Should be 1 not 0");
  info->GetSource(&text);
  EXPECT_EQ(take(text), u"Vorn GeoProcessor");
  info->GetHelpFile(&text);
  EXPECT_EQ(take(text), u"PellionMain.chm");
  DWORD context = 0;
  info->GetHelpContext(&context);
  EXPECT_EQ(context, 3230001u);
  GUID guid = GUID_NULL;
  info->GetGUID(&guid);
  // The information names the interface whose method failed, as COM callers expect of it.
  EXPECT_TRUE(IsEqualGUID(guid, host::IGPFunction::iid));

  // Two default MessageFields stand for two definitions without complaint; out_data has its entry
  // even though its value was left out.
  EXPECT_EQ(validated(dialogValues(path(u"cities"), 1).get(), &hr), std::vector<MessageFields>(2)) << "one value is enough";
  EXPECT_EQ(hr, S_OK);
  EXPECT_EQ(tool->validate(nullptr, VARIANT_TRUE, nullptr, messages.put()), E_POINTER);
  EXPECT_EQ(tool->validate(none.get(), VARIANT_TRUE, nullptr, nullptr), E_POINTER);
}

TEST_F(FunctionBaseTest, ValidationGivesOneMessagePerDefinitionAndIgnoresExtraValues) {
  HRESULT hr = E_FAIL;
  // Three values but still two entries: the list follows the tool's definitions, not the length of
  // the array.
  EXPECT_EQ(validated(dialogValues(path(u"cities"), 3).get(), &hr), std::vector<MessageFields>(2));
  EXPECT_EQ(hr, S_OK);
  // A message's position tells which parameter it belongs to, so the error stands at index 0 and
  // the blank entry for out_data stays in the list.
  EXPECT_EQ(validated(dialogValues(path(u"boundaries\\borders")).get()),
            (std::vector<MessageFields>{
                {host::kMessageError, 1, u"Compression of individual feature classes in feature datasets is not allowed"},
                {}}));
  // The hook throws while the input is wrong as well, which shows that the message about the input
  // survives the exception.
  tool->update = [](gputils::GpParameterContext&) { throw std::runtime_error("cannot derive"); };
  EXPECT_EQ(validated(dialogValues(path(u"missing")).get(), &hr),
            (std::vector<MessageFields>{
                {host::kMessageError, 1, u"Input file korvane data: Dataset " + path(u"missing") + u" does not exist"},
                {}}));
  EXPECT_EQ(hr, S_OK) << "what updateParameters throws is dropped";
}

TEST_F(FunctionBaseTest, ExecuteRunsTheToolWithTheHostsTrackerAndMessageList) {
  auto tracker = host::make<host::TrackCancelObject>();
  // The checks run inside the tool, since the checker and the messages are only handed to it
  // there. The test relies on runs being 1 below to know that they took place.
  tool->work = [&](gputils::GpParameterContext& context, gpzef_utils::CancelChecker& checker,
                   gpzef_utils::Messages& messages) {
    EXPECT_TRUE(tool->in.getDataset(context).as<host::IHostFeatureClass>());
    // The cast takes the object to the interface type that getTrackCancel returns, so two pointers
    // of the same type are compared: the checker must hold the host's own tracker.
    EXPECT_EQ(gpzef::getTrackCancel(&checker).get(), static_cast<host::IHostTrackCancel*>(tracker.get()));
    EXPECT_FALSE(checker.isCancelled());
    messages.addMessage(u"Compressing");
    messages.addWarning(u"Careful");
  };
  auto [hr, messages] = executed(dialogValues(path(u"cities")).get(), tracker.get());
  EXPECT_EQ(hr, S_OK);
  EXPECT_EQ(tool->runs, 1);
  // Texts from the tool arrive in call order, and both kinds carry the code 0; only the type tells
  // a warning from a message.
  EXPECT_EQ(messages, (std::vector<MessageFields>{{host::kMessageInformative, 0, u"Compressing"},
                                                  {host::kMessageWarning, 0, u"Careful"}}));
}

TEST_F(FunctionBaseTest, ExecuteRefusesValuesWorseThanAWarningAndCopiesWhyWithoutRunningTheTool) {
  auto [hr, messages] = executed(dialogValues(path(u"missing")).get());
  EXPECT_EQ(hr, E_FAIL);
  EXPECT_EQ(tool->runs, 0);
  // First comes the summary with E_FAIL as its code, then the validation's entries, one per
  // definition. The blank one for out_data is copied too, so the list has three entries.
  EXPECT_EQ(messages, (std::vector<MessageFields>{
                          {host::kMessageError, E_FAIL,
                           u"Failed to execute (CompressFileKorvaneData). Parameters are not valid."},
                          {host::kMessageError, 1, u"Input file korvane data: Dataset " + path(u"missing") + u" does not exist"},
                          {},
                      }));

  auto [noValues, none] = executed(host::makeAs<host::IHostArray, host::ArrayObject>().get());
  EXPECT_EQ(noValues, E_FAIL) << "too few values";
  // Too few values end execute before it has any validation entries to copy, so not even the
  // summary is added.
  EXPECT_TRUE(none.empty());

  auto withError = host::makeAs<host::IGPMessages, host::MessagesObject>();
  // An error already on the list that the host passes in stops the tool as well, although cities
  // on its own is a valid value.
  withError->AddError(5, Text(u"an earlier failure"));
  EXPECT_EQ(tool->execute(dialogValues(path(u"cities")).get(), nullptr, nullptr, withError.get()), E_FAIL);
  EXPECT_EQ(tool->runs, 0);
  EXPECT_EQ(tool->execute(nullptr, nullptr, nullptr, withError.get()), E_POINTER);
  EXPECT_EQ(tool->execute(dialogValues(path(u"cities")).get(), nullptr, nullptr, nullptr), E_POINTER);
}

TEST_F(FunctionBaseTest, AnExistingOutputIsAWarningWhenItMayBeReplacedAndDoesNotStopTheTool) {
  auto withTarget = win::ComPtr<ToolObject<TargetTool>>::adopt(new ToolObject<TargetTool>);
  win::ComPtr<host::IHostArray> values;
  // The parameter array serves as the value array here, with in_data at 0, out_data at 1 and
  // target at 2.
  ASSERT_EQ(withTarget->getParameterInfo(values.put()), S_OK);
  // Changes the parameter inside the shared array, so each later validation or execute sees the
  // new path.
  auto put = [&](LONG index, const std::u16string& at) {
    win::ComPtr<IUnknown> element;
    values->get_Element(index, element.put());
    element.as<host::IGPParameterEdit>()->put_Value(value(at).get());
  };
  put(0, path(u"cities"));
  put(2, path(u"flights"));
  auto validatedWith = [&](host::IGPEnvironmentManager* environment) {
    win::ComPtr<host::IGPMessages> messages;
    EXPECT_EQ(withTarget->validate(values.get(), VARIANT_FALSE, environment, messages.put()), S_OK);
    // Entry 2 is the one for target; the entries for in_data and out_data are not looked at.
    return gp_test::fieldsOf(messages.get())[2];
  };
  const std::u16string exists = u"Target: Output " + path(u"flights") + u" already exists";
  auto overwrite = host::makeAs<host::IGPEnvironmentManager, host::EnvironmentManagerObject>(true);
  auto keep = host::makeAs<host::IGPEnvironmentManager, host::EnvironmentManagerObject>(false);
  // The text is the same in both cases. When overwriting is allowed it is a warning with code 0,
  // otherwise an error with code 1, and only the error stops execute.
  EXPECT_EQ(validatedWith(overwrite.get()), (MessageFields{host::kMessageWarning, 0, exists}));
  EXPECT_EQ(validatedWith(keep.get()), (MessageFields{host::kMessageError, 1, exists}));
  MessageFields noEnvironment = validatedWith(nullptr);
  EXPECT_EQ(noEnvironment.type, host::kMessageError);
  // Searching backwards from position 0 can match only at 0, so this checks how the text begins
  // and leaves the source and line that follow open.
  EXPECT_EQ(noEnvironment.text.rfind(u"Environment manager must be specified\nFile: ", 0), 0u);

  auto messages = host::makeAs<host::IGPMessages, host::MessagesObject>();
  EXPECT_EQ(withTarget->execute(values.get(), nullptr, overwrite.get(), messages.get()), S_OK);
  EXPECT_EQ(withTarget->runs, 1) << "a warning is no reason to stop";
  // The same values with the other setting: execute validates again with the environment it is
  // given and refuses, and the run count stays at 1.
  EXPECT_EQ(withTarget->execute(values.get(), nullptr, keep.get(), messages.get()), E_FAIL);
  EXPECT_EQ(withTarget->runs, 1);
  put(2, path(u"missing"));
  EXPECT_EQ(validatedWith(keep.get()), MessageFields{}) << "an output that does not exist yet";
}

TEST_F(FunctionBaseTest, ACancelBeforeTheStartEndsExecuteWithoutTheTool) {
  auto tracker = host::make<host::TrackCancelObject>();
  // With 0 the tracker reports the cancel from the first poll on, so execute has to notice it
  // before it calls the tool.
  tracker->cancelAfter(0);
  auto [hr, messages] = executed(dialogValues(path(u"cities")).get(), tracker.get());
  EXPECT_EQ(hr, E_ABORT);
  EXPECT_EQ(tool->runs, 0);
  // A cancel is neither an error nor a warning: it has its own message type with code 0, and
  // E_ABORT as the result.
  EXPECT_EQ(messages, (std::vector<MessageFields>{{host::kMessageAbort, 0, u"Execution was cancelled by user"}}));
}

TEST_F(FunctionBaseTest, EachKindOfExceptionInsideTheNetHasItsMessageAndResult) {
  struct Case {
    const char* name;
    std::function<void()> fail;
    HRESULT result;
    std::vector<MessageFields> messages;  // texts of library exceptions without their line
  };
  IErrorInfo* info = win::createErrorInfo(GUID_NULL, u"Korvane", u"the host refused");
  // The _com_error takes over the reference from the creation, so info is not released here.
  // Copies made by throwing it add references of their own.
  const _com_error comError(E_ACCESSDENIED, info);
  // Built by the library's own function, so the expectation does not depend on how the system
  // words E_ACCESSDENIED.
  const std::u16string comText = utils::comErrorToString(comError).c_str();
  const Case cases[] = {
      {"COM error", [&] { throw comError; }, E_ACCESSDENIED, {{host::kMessageError, E_ACCESSDENIED, comText}}},
      {"cancel", [] { throw gpzef_utils::OperationCancelledException(); }, E_ABORT,
       {{host::kMessageAbort, 0, u"Execution was cancelled by user"}}},
      {"standard exception", [] { throw std::runtime_error("disk full"); }, E_FAIL,
       {{host::kMessageError, E_FAIL, u"disk full"}}},
      {"library exception",
       [] {
         // The pending information becomes a second message after the exception's own, with code 0
         // and the source in front in brackets: "(Korvane) no such table".
         setPendingError(u"Korvane", u"no such table");
         decore::src_location_t(u"sources\\tools\\test", 12).raise(u"Cannot open the table");
       },
       E_FAIL,
       {{host::kMessageError, E_FAIL, u"Cannot open the table\nFile: sources\\tools\\test"},
        {host::kMessageError, 0, u"(Korvane) no such table"}}},
      {"host failure with a list",
       [] {
         // For a list information each of its texts becomes a message; its description, "two
         // faults", does not appear.
         setPendingError(u"Korvane", u"two faults", {u"first fault", u"second fault"});
         // An int is none of the exception kinds tried above, so the message can say no more than
         // "Internal error".
         throw 7;
       },
       E_FAIL,
       {{host::kMessageError, E_FAIL, u"Internal error"},
        {host::kMessageError, 0, u"first fault"},
        {host::kMessageError, 0, u"second fault"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Execute leaves error information pending, so without this a case would also report what the
    // case before it left.
    SetErrorInfo(0, nullptr);
    tool->work = [&](gputils::GpParameterContext&, gpzef_utils::CancelChecker&, gpzef_utils::Messages&) { c.fail(); };
    auto [hr, messages] = executed(dialogValues(path(u"cities")).get());
    EXPECT_EQ(hr, c.result);
    // Only the library exception's text has a line to cut; the others pass through unchanged.
    for (MessageFields& message : messages) message.text = withoutLine(message.text);
    EXPECT_EQ(messages, c.messages);
  }
  win::ComPtr<IErrorInfo> kept;
  // Reporting the last case's information took it off the thread, and execute puts it back so that
  // the host can still fetch it.
  EXPECT_EQ(GetErrorInfo(0, kept.put()), S_OK) << "the pending error information is set again";

  SetErrorInfo(0, nullptr);
  // Nothing is pending this time, so the information found afterwards can only come from the
  // thrown COM error.
  tool->work = [&](gputils::GpParameterContext&, gpzef_utils::CancelChecker&, gpzef_utils::Messages&) { throw comError; };
  executed(dialogValues(path(u"cities")).get());
  ASSERT_EQ(GetErrorInfo(0, kept.put()), S_OK);
  BSTR text = nullptr;
  kept->GetDescription(&text);
  EXPECT_EQ(take(text), u"the host refused") << "a COM error's own information";
}

TEST(HostAdapters, WithoutHostObjectsNothingIsCancelledAndNothingIsSaid) {
  gpzef::WoCancelChecker checker(nullptr);
  EXPECT_FALSE(checker.isCancelled());
  EXPECT_FALSE(gpzef::getTrackCancel(&checker));
  // A checker of another class, which getTrackCancel must answer with null instead of treating it
  // as a WoCancelChecker.
  struct Other : gpzef_utils::CancelChecker {
    bool isCancelled() override { return true; }
  } other;
  EXPECT_FALSE(gpzef::getTrackCancel(&other));
  gpzef::WoMessages silent(nullptr);
  EXPECT_NO_THROW(silent.addWarning(u"nobody hears"));
  EXPECT_NO_THROW(silent.addMessage(u"nobody hears"));
}

TEST(HostAdapters, AFailingHostCallThrowsTheLibrarysException) {
  // These tests have no fixture, so the host classes have to be registered here before the objects
  // are made.
  host::registerGeoprocessingClasses();
  auto tracker = host::make<host::TrackCancelObject>();
  gpzef::WoCancelChecker checker(tracker.get());
  auto list = host::makeAs<host::IGPMessages, host::MessagesObject>();
  gpzef::WoMessages messages(list.get());
  host::script().fail("IHostTrackCancel.Continue", E_FAIL);
  host::script().fail("IGPMessages.AddWarning", E_FAIL);
  EXPECT_THROW(checker.isCancelled(), decore::RootException);
  EXPECT_THROW(messages.addWarning(u"lost"), decore::RootException);
  // The script is shared by the tests of the process, so the failures are taken back here. The
  // checks above are EXPECT, not ASSERT, so a failing one still lets this line run.
  host::script().clear();
}
