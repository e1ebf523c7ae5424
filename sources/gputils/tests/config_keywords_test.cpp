// The configuration-keyword parameter over a korvane of the shared
// datasets: the list rebuilt from in_data's workspace on every validation,
// and the keyword handed to the tool.
#include <gtest/gtest.h>

#include "sources/gputils/GpZefConfigKeywords.h"
#include "sources/gputils/GpZefParameterAction.h"
#include "sources/gputils/GpZefUncompressFunctionParam.h"
#include "sources/gputils/tests/dialog.h"

using gp_test::GpKorvaneTest;
using gp_test::MessageFields;
using gp_test::take;
using gputils_test::Dialog;
using Keywords = std::vector<std::u16string>;

namespace {

// The uncompress tool's in_data and config_keyword, the keyword refreshed
// by a validate action as the tool installs it.
struct KeywordParameters {
  KeywordParameters() {
    // The inputs typed below need not pass in_data's own check: the tests read only the keyword's
    // message and its list.
    in.setCompressedChecking(true);
    keyword.addDependency(u"in_data");
    // The action keeps the address of this struct, so the struct has to stay where it was built
    // for as long as the keyword can be validated.
    keyword.setValidateAction(gputils::makeMemFunAction(this, &KeywordParameters::refresh));
  }
  void refresh(gputils::GpParameterContext& context, host::IGPMessage*) { keyword.refreshKeywords(context); }

  gputils::GpUncompressFunctionDatasetParam in{u"in_data", u"Input file korvane data", gputils::kRequired,
                                               gputils::kInput};
  gputils::GpConfigKeywords keyword{u"config_keyword", u"Configuration keyword", gputils::kOptional,
                                    gputils::kInput};
};

const Keywords kKorvaneKeywords = {u"", u"DEFAULTS", u"TEXT_UTF16", u"LARGE_ROWS"};

class ConfigKeywordsTest : public GpKorvaneTest {
 protected:
  // Declared before the dialog, whose constructor takes the addresses of both definitions and
  // calls createParameter on them.
  KeywordParameters parameters;
  Dialog dialog{{&parameters.in, &parameters.keyword}};

  // Reads the list from the host parameter's domain, which is what a user would be offered, and
  // not from the definition.
  Keywords listed() {
    win::ComPtr<host::IGPDomain> domain;
    dialog.parameter(1)->get_Domain(domain.put());
    win::ComPtr<host::IGPStringListDomain> list = domain.as<host::IGPStringListDomain>();
    Keywords keywords;
    LONG count = 0;
    list->get_StringCount(&count);
    for (LONG i = 0; i < count; ++i) {
      BSTR text = nullptr;
      list->get_String(i, &text);
      keywords.push_back(take(text));
    }
    return keywords;
  }
  // Validates both definitions in order, in_data first, and so also refreshes the list; a test has
  // to call this before listed() shows the effect of a new input.
  MessageFields keywordMessage() { return dialog.validate()[1]; }
};

}  // namespace

TEST_F(ConfigKeywordsTest, TheListIsTheEmptyKeywordAndThoseOfTheInputsWorkspace) {
  EXPECT_EQ(keywordMessage(), MessageFields{});
  EXPECT_EQ(listed(), Keywords{u""}) << "no input yet";
  // A class, the korvane itself, a class inside a feature dataset and a raster all lead to the
  // same workspace, so each gives the same four keywords.
  for (const std::u16string& input : {path(u"cities"), path(), path(u"boundaries/borders"), path(u"elevation")}) {
    SCOPED_TRACE(std::string(input.begin(), input.end()));
    dialog.type(0, input);
    EXPECT_EQ(keywordMessage(), MessageFields{});
    EXPECT_EQ(listed(), kKorvaneKeywords);
  }
  keywordMessage();
  EXPECT_EQ(listed(), kKorvaneKeywords) << "validating again does not double it";
  // An input that cannot be found takes the earlier keywords away again, leaving just the empty
  // one.
  dialog.type(0, path(u"missing"));
  keywordMessage();
  EXPECT_EQ(listed(), Keywords{u""});
}

TEST_F(ConfigKeywordsTest, AKeywordSourceThatFailsAddsNothingAndIsNoError) {
  dialog.type(0, path(u"cities"));
  // One keyword gets through before Next fails, so the list ends as the empty keyword and
  // DEFAULTS.
  host::script().fail("IHostKeywordEnum.Next", E_FAIL, 1);
  EXPECT_EQ(keywordMessage(), MessageFields{});
  EXPECT_EQ(listed(), (Keywords{u"", u"DEFAULTS"})) << "what came before the failure stays";
  host::script().clear();
  host::script().fail("IHostConfigKeywords.get_ConfigurationKeywords", E_FAIL);
  EXPECT_EQ(keywordMessage(), MessageFields{});
  EXPECT_EQ(listed(), Keywords{u""});
  host::script().clear();
  // Here the workspace does not offer the interface at all, which has to end like a failed call:
  // no message and only the empty keyword.
  host::script().removeInterface("IHostConfigKeywords");
  EXPECT_EQ(keywordMessage(), MessageFields{});
  EXPECT_EQ(listed(), Keywords{u""});
}

TEST_F(ConfigKeywordsTest, AParameterWithoutAStringListCannotBeRefreshed) {
  // A composite domain is no string list, so the refresh calls through a missing object; the
  // _com_error with E_POINTER that this raises becomes the parameter's message.
  dialog.parameter(1).as<host::IGPParameterEdit>()->put_Domain(
      host::makeAs<host::IGPDomain, host::CompositeDomainObject>().get());
  MessageFields message = keywordMessage();
  EXPECT_EQ(message.type, host::kMessageError);
  EXPECT_EQ(message.code, E_POINTER);
}

TEST_F(ConfigKeywordsTest, TheChosenKeywordIsValidatedAgainstTheListAndHandedOverAsText) {
  dialog.type(0, path(u"cities"));
  gputils::GpParameterContext context = dialog.context();
  EXPECT_EQ(parameters.keyword.getKeyword(context), u"") << "left empty: the default keyword";
  dialog.type(1, u"TEXT_UTF16");
  EXPECT_EQ(keywordMessage(), MessageFields{});
  context = dialog.context();
  EXPECT_EQ(parameters.keyword.getKeyword(context), u"TEXT_UTF16");
  dialog.type(1, u"NOT_OFFERED");
  // The message is the domain's own, with code 1 and without the parameter's label in front.
  EXPECT_EQ(keywordMessage(), (MessageFields{host::kMessageError, 1, host::StringListDomainObject::kNotInList}));

  // The narrow code page here is UTF-8, which holds every character but a
  // lone surrogate.
  dialog.type(1, u"K\u00E9\U0001F600");
  context = dialog.context();
  // getKeyword does not check the text against the list, so a keyword that was never offered can
  // be used to test the conversion alone.
  EXPECT_EQ(parameters.keyword.getKeyword(context), u"K\u00E9\U0001F600");
  dialog.type(1, std::u16string(u"K") + char16_t(0xD800));
  context = dialog.context();
  EXPECT_NE(std::u16string(parameters.keyword.getKeyword(context).c_str()), std::u16string(u"K") + char16_t(0xD800));
}
