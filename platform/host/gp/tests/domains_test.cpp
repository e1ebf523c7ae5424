#include <gtest/gtest.h>

#include "platform/host/gp/tests/gp_fixture.h"

using gp_test::fieldsOf;
using gp_test::GpKorvaneTest;
using gp_test::MessageFields;
using gp_test::Text;

namespace {

// A domain of the test's own: answers with the result and message given,
// and counts its questions.
class CannedDomain final : public host::ComObject<CannedDomain, host::IGPDomain> {
 public:
  CannedDomain(HRESULT result, LONG type, std::u16string text) : result_(result), type_(type), text_(std::move(text)) {}
  int asked = 0;
  HRESULT checkMember(host::IGPValue*, host::IGPMessage** message) override {
    ++asked;
    *message = host::makeAs<host::IGPMessage, host::MessageObject>(type_, type_ ? 1 : 0, text_).detach();
    return result_;
  }

 private:
  HRESULT result_;
  LONG type_;
  std::u16string text_;
};

win::ComPtr<CannedDomain> canned(HRESULT result, std::u16string text = {}) {
  return host::make<CannedDomain>(result, text.empty() ? host::kMessageEmpty : host::kMessageError, text);
}

MessageFields verdict(host::IGPDomain* domain, host::IGPValue* value, HRESULT* result = nullptr) {
  win::ComPtr<host::IGPMessage> message;
  HRESULT hr = domain->checkMember(value, message.put());
  if (result) *result = hr;
  return fieldsOf(message.get());
}

}  // namespace

TEST_F(GpKorvaneTest, ACompositeDomainTakesTheFirstAcceptanceOrElseTheLastRejection) {
  auto composite = host::make<host::CompositeDomainObject>();
  auto first = canned(S_FALSE, u"first says no"), second = canned(S_OK), third = canned(S_FALSE, u"third says no");
  composite->AddDomain(first.get());
  composite->AddDomain(second.get());
  composite->AddDomain(third.get());
  HRESULT result = E_FAIL;
  EXPECT_EQ(verdict(composite.get(), value(path(u"cities")).get(), &result), MessageFields{});
  EXPECT_EQ(result, S_OK);
  EXPECT_EQ(third->asked, 0) << "asked no further";

  auto rejecting = host::make<host::CompositeDomainObject>();
  rejecting->AddDomain(first.get());
  rejecting->AddDomain(third.get());
  EXPECT_EQ(verdict(rejecting.get(), value(path(u"cities")).get(), &result),
            (MessageFields{host::kMessageError, 1, u"third says no"}));
  EXPECT_EQ(result, S_FALSE);

  auto failing = host::make<host::CompositeDomainObject>();
  failing->AddDomain(canned(E_FAIL).get());
  failing->AddDomain(second.get());
  win::ComPtr<host::IGPMessage> none;
  EXPECT_EQ(failing->checkMember(value(path()).get(), none.put()), E_FAIL);
}

TEST_F(GpKorvaneTest, ADataTypeAsksTheDomainButNotAboutAValueThatNamesNothing) {
  auto type = host::make<host::DataTypeObject>(host::DataTypeObject::Kind::Dataset);
  auto domain = canned(S_FALSE, u"not for this domain");
  win::ComPtr<host::IGPMessage> message;
  ASSERT_EQ(type->ValidateValue(value(path(u"cities")).get(), domain.get(), message.put()), S_OK);
  EXPECT_EQ(fieldsOf(message.get()), (MessageFields{host::kMessageError, 1, u"not for this domain"}));
  ASSERT_EQ(type->ValidateValue(value(path(u"boundaries/missing")).get(), domain.get(), message.put()), S_OK);
  EXPECT_EQ(fieldsOf(message.get()), MessageFields{});
  ASSERT_EQ(type->ValidateValue(value(path(u"cities")).get(), nullptr, message.put()), S_OK);
  EXPECT_EQ(fieldsOf(message.get()), MessageFields{});
  EXPECT_EQ(domain->asked, 1);
}

TEST_F(GpKorvaneTest, DataTypesMakeTheirValuesFromTexts) {
  auto composite = host::make<host::CompositeDataTypeObject>();
  composite->AddDataType(host::makeAs<host::IGPDataType, host::DataTypeObject>(host::DataTypeObject::Kind::Workspace).get());
  win::ComPtr<host::IGPValue> made;
  ASSERT_EQ(composite->CreateValue(Text(path(u"boundaries")), made.put()), S_OK);
  LONG type = 0;
  made.as<host::IDEDataset>()->get_DatasetType(&type);
  EXPECT_EQ(type, host::kFeatureDatasetType);

  auto strings = host::make<host::DataTypeObject>(host::DataTypeObject::Kind::String);
  ASSERT_EQ(strings->CreateValue(Text(u"DEFAULTS"), made.put()), S_OK);
  BSTR text = nullptr;
  made.as<host::IGPStringValue>()->get_Value(&text);
  EXPECT_EQ(gp_test::take(text), u"DEFAULTS");
}

TEST(GpStringListDomain, AcceptsTheListedTextsOnlyAndIsClearedForANewList) {
  auto domain = host::make<host::StringListDomainObject>();
  domain->AddString(Text(u""), Text(u""));
  domain->AddString(Text(u"DEFAULTS"), Text(u"DEFAULTS"));
  auto keyword = [](const char16_t* text) { return host::makeAs<host::IGPValue, host::StringValue>(text); };
  HRESULT result = E_FAIL;
  EXPECT_EQ(verdict(domain.get(), keyword(u"DEFAULTS").get(), &result), MessageFields{});
  EXPECT_EQ(result, S_OK);
  EXPECT_EQ(verdict(domain.get(), keyword(u"defaults").get(), &result),
            (MessageFields{host::kMessageError, 1, host::StringListDomainObject::kNotInList}));
  EXPECT_EQ(result, S_FALSE);
  domain->ClearStrings();
  LONG count = -1;
  domain->get_StringCount(&count);
  EXPECT_EQ(count, 0);
}
