// gputils::GpConfigKeywords: the uncompress tool's config_keyword, a text
// chosen from the configuration keywords of the file korvane that holds
// the input. The list is rebuilt on every validation from the values of
// the parameters it depends on (in_data); the chosen keyword reaches the
// tool as text, empty when none was chosen.
#pragma once

#include "sources/gputils/GpZefParameterDef.h"

namespace gputils {

// A parameter of a plain value type; it adds nothing to the definition.
class GpSimpleDirectionParameter : public GpParameterDef {
 public:
  using GpParameterDef::GpParameterDef;
};

class GpConfigKeywords : public GpSimpleDirectionParameter {
 public:
  // The empty text: the host then stores under its own default keyword.
  static const decore::str_t defaultKeyword;

  using GpSimpleDirectionParameter::GpSimpleDirectionParameter;

  win::ComPtr<host::IGPDataType> createDataType() override;
  // An empty string list.
  win::ComPtr<host::IGPDomain> createDomain() override;
  // A string value holding the default keyword.
  win::ComPtr<host::IGPValue> createValue() override;

  // The chosen keyword through the thread's narrow code page (a character
  // the code page lacks does not come back unchanged); the default keyword
  // for a missing or empty value.
  decore::str_t getKeyword(GpParameterContext& context);
  // Makes the host parameter's list the empty keyword followed by the
  // keywords of each dependency's workspace, in order. A source that gives
  // no keywords adds nothing; the value stays as it is.
  void refreshKeywords(GpParameterContext& context);

 private:
  void addKeywordsOf(GpParameterContext& context, const decore::str_t& dependency, host::IGPStringListDomain* list);
};

}  // namespace gputils
