// The host's own domains: composites of other domains and lists of texts.
#include "platform/host/gp/gp_objects.h"
#include "platform/host/gp/object_lists.h"

namespace host {

// A value passes as soon as one member accepts it. If none does, the result and message of the
// last member asked stand. Without members the answer is S_OK with an empty message.
HRESULT CompositeDomainObject::checkMember(IGPValue* value, IGPMessage** message) {
  return callOut("IGPDomain.checkMember", message, [&] {
    win::ComPtr<IGPMessage> verdict = makeAs<IGPMessage, MessageObject>();
    HRESULT result = S_OK;
    for (const auto& member : members_) {
      result = member->checkMember(value, verdict.put());
      if (FAILED(result)) return result;
      // With answers S_FALSE, S_OK the loop ends at the second member, and its message replaces
      // the first one's.
      if (result == S_OK) break;
    }
    *message = verdict ? verdict.detach() : makeAs<IGPMessage, MessageObject>().detach();
    return result;
  });
}

HRESULT CompositeDomainObject::get_DomainCount(LONG* count) {
  return getValue("IGPCompositeDomain.get_DomainCount", count, static_cast<LONG>(members_.size()));
}

HRESULT CompositeDomainObject::get_Domain(LONG index, IGPDomain** domain) {
  return handOutAt("IGPCompositeDomain.get_Domain", members_, index, domain);
}

HRESULT CompositeDomainObject::AddDomain(IGPDomain* domain) {
  return addMember("IGPCompositeDomainEdit.AddDomain", members_, domain);
}

// A data element is compared by its catalog path, another value by its text. The comparison is
// exact, including case and separators, and an empty list refuses every value.
HRESULT StringListDomainObject::checkMember(IGPValue* value, IGPMessage** message) {
  return callOut("IGPDomain.checkMember", message, [&] {
    std::u16string text = catalogPathOf(value);
    bool listed = false;
    for (const std::u16string& allowed : texts_) listed = listed || allowed == text;
    *message = listed ? makeAs<IGPMessage, MessageObject>().detach()
                      : makeAs<IGPMessage, MessageObject>(kMessageError, 1, kNotInList).detach();
    // S_FALSE marks a refusal and not an error, which lets a composite domain go on to its next
    // member.
    return listed ? S_OK : S_FALSE;
  });
}

HRESULT StringListDomainObject::get_StringCount(LONG* count) {
  return getValue("IGPStringListDomain.get_StringCount", count, static_cast<LONG>(texts_.size()));
}

HRESULT StringListDomainObject::get_String(LONG index, BSTR* text) {
  return handOutTextAt("IGPStringListDomain.get_String", texts_, index, text);
}

HRESULT StringListDomainObject::AddString(BSTR text, BSTR label) {
  return callWith("IGPStringListDomain.AddString", [&] { return argumentText(text); }, [&] {
    texts_.push_back(bstrText(text));
    return S_OK;
  });
}

// Until texts are added again, checkMember answers S_FALSE.
HRESULT StringListDomainObject::ClearStrings() {
  return call("IGPStringListDomain.ClearStrings", [&] {
    texts_.clear();
    return S_OK;
  });
}

}  // namespace host
