// zef2x0ixx::Substringer: the substrings of a text for which an index makes
// extra entries. The first is the whole text without its outer blanks
// (space, tab, line feed, vertical tab, form feed, carriage return); then,
// when the text holds a space (U+0020), each word between spaces:
//   "  Main  Street " -> "Main  Street", "Main", "Street"
//   "Main" -> "Main";  "" and "   " -> ""
// One Substringer serves one text.
#pragma once

#include "core/str.h"

namespace zef2x0ixx {

class Substringer {
 public:
  // Throws "The object is already initialized" when called twice.
  void init(const decore::str_t& text);
  // False once every substring was handed out; throws "The object is not
  // initialized" before init.
  bool next(decore::str_t& substring);

 private:
  bool initialised_ = false;
  bool done_ = false;
  bool started_ = false;
  bool wholeYielded_ = false;
  decore::str_t rest_;
};

}  // namespace zef2x0ixx
