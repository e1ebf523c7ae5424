/*
 * Builds, throws and copies exceptions that own a chain of causes. The raise overloads and
 * throwException end in a thrown Exception, whose cause holder takes over the pointer passed in.
 * Copying clones the chain, so each copy releases its own.
 */
#include "core/exception.h"

namespace decore {

str_t src_location_t::toString() const {
  str_t text;
  text.format(u"File: %s, line: %d", file_.c_str(), line_);
  return text;
}

void src_location_t::raise(const WCHAR* const& message) const { throwException(*this, str_t(message), nullptr); }

void src_location_t::raise(const str_t& message) const { throwException(*this, message, nullptr); }

cause_holder_t::cause_holder_t(const cause_holder_t& other)
    : cause_(other.cause_ ? other.cause_->clone() : nullptr) {}

cause_holder_t& cause_holder_t::operator=(const cause_holder_t& other) {
  if (this != &other) {
    // Cloned before reset, so a throwing clone leaves the old cause in place, and other may even
    // sit inside the chain being released.
    RootException* copy = other.cause_ ? other.cause_->clone() : nullptr;
    reset();
    cause_ = copy;
  }
  return *this;
}

void cause_holder_t::reset() {
  if (cause_) cause_->release();
  cause_ = nullptr;
}

str_t RootException::getFullText(bool withCauses) const {
  str_t text = getMessage();
  text += u"\n";
  text += location_.toString();
  if (withCauses && getCause()) {
    text += u"\n";
    // Recurses down the chain, each cause adding its message and location on new lines.
    text += getCause()->getFullText(true);
  }
  return text;
}

void throwException(const src_location_t& location, const str_t& message, RootException* cause) {
  throw Exception(location, message, cause);
}

Exception* newException(const src_location_t& location, const str_t& message, RootException* cause) {
  // The caller owns the result and ends it with release() or hands it on as a cause.
  return new Exception(location, message, cause);
}

}  // namespace decore
