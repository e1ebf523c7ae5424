#include <gtest/gtest.h>

#include "platform/host/gp/gp_objects.h"
#include "platform/host/gp/tests/gp_fixture.h"
#include "platform/win/com_classes.h"

using gp_test::fieldsOf;
using gp_test::MessageFields;
using gp_test::Text;

namespace {
win::ComPtr<host::IGPMessages> newList() {
  host::registerGeoprocessingClasses();
  win::ComPtr<host::IGPMessages> list;
  EXPECT_EQ(CoCreateInstance(host::CLSID_GPMessages, nullptr, CLSCTX_ALL, host::IGPMessages::iid, list.putVoid()),
            S_OK);
  return list;
}

LONG severityOf(host::IGPMessages* list) {
  LONG severity = -1;
  EXPECT_EQ(list->get_MaxSeverity(&severity), S_OK);
  return severity;
}
}  // namespace

TEST(GpMessages, TheSeverityIsTheWorstMessagesAndAnAbortCountsAsAnError) {
  struct Case {
    const char* name;
    void (*add)(host::IGPMessages*);
    LONG severity;
  };
  const Case cases[] = {
      {"empty messages", [](host::IGPMessages* l) { l->AddEmptyMessages(3); }, host::kSeverityNone},
      {"a message", [](host::IGPMessages* l) { l->AddMessage(Text(u"step")); }, host::kSeverityNone},
      {"a warning", [](host::IGPMessages* l) { l->AddWarning(Text(u"w")); }, host::kSeverityWarning},
      {"an error last", [](host::IGPMessages* l) {
         l->AddWarning(Text(u"w"));
         l->AddError(5, Text(u"e"));
       }, host::kSeverityError},
      {"an abort", [](host::IGPMessages* l) { l->AddAbort(Text(u"stop")); }, host::kSeverityError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    win::ComPtr<host::IGPMessages> list = newList();
    c.add(list.get());
    EXPECT_EQ(severityOf(list.get()), c.severity);
  }
}

TEST(GpMessages, EachAdditionHasItsTypeAndOnlyAnErrorIsAnError) {
  win::ComPtr<host::IGPMessages> list = newList();
  list->AddEmptyMessages(1);
  list->AddMessage(Text(u"informative"));
  list->AddWarning(Text(u"careful"));
  list->AddError(7, Text(u"broken"));
  list->AddAbort(Text(u"stopped"));
  EXPECT_EQ(fieldsOf(list.get()), (std::vector<MessageFields>{{host::kMessageEmpty, 0, u""},
                                                              {host::kMessageInformative, 0, u"informative"},
                                                              {host::kMessageWarning, 0, u"careful"},
                                                              {host::kMessageError, 7, u"broken"},
                                                              {host::kMessageAbort, 0, u"stopped"}}));
  std::vector<bool> errors;
  for (LONG i = 0; i < 5; ++i) {
    win::ComPtr<host::IGPMessage> message;
    ASSERT_EQ(list->GetMessage(i, message.put()), S_OK);
    VARIANT_BOOL error = 0;
    message->IsError(&error);
    errors.push_back(error == VARIANT_TRUE);
  }
  EXPECT_EQ(errors, (std::vector<bool>{false, false, false, true, false}));
  win::ComPtr<host::IGPMessage> none;
  EXPECT_EQ(list->GetMessage(5, none.put()), E_INVALIDARG);
}

TEST(GpMessages, AnAddedMessageIsACopyWhileAListsOwnMessagesChangeInPlace) {
  win::ComPtr<host::IGPMessages> list = newList();
  list->AddEmptyMessages(1);
  win::ComPtr<host::IGPMessage> own;
  ASSERT_EQ(list->GetMessage(0, own.put()), S_OK);
  own->put_Type(host::kMessageError);
  own->put_Description(Text(u"changed in place"));

  auto added = host::makeAs<host::IGPMessage, host::MessageObject>(host::kMessageWarning, 3, u"original");
  list->Add(added.get());
  added->put_Description(Text(u"changed later"));
  EXPECT_EQ(fieldsOf(list.get()), (std::vector<MessageFields>{{host::kMessageError, 0, u"changed in place"},
                                                              {host::kMessageWarning, 3, u"original"}}));
}

TEST(GpTrackCancel, AnswersTrueForItsPollsThenFalse) {
  auto tracker = host::make<host::TrackCancelObject>();
  VARIANT_BOOL goOn = 0;
  tracker->Continue(&goOn);
  EXPECT_EQ(goOn, VARIANT_TRUE) << "never cancels unless told";
  tracker->cancelAfter(2);
  std::vector<VARIANT_BOOL> answers;
  for (int i = 0; i < 4; ++i) {
    tracker->Continue(&goOn);
    answers.push_back(goOn);
  }
  EXPECT_EQ(answers, (std::vector<VARIANT_BOOL>{VARIANT_TRUE, VARIANT_TRUE, VARIANT_FALSE, VARIANT_FALSE}));
  EXPECT_EQ(tracker->polls(), 5);
}
