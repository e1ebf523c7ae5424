// decore::Exception: the system's one exception type. It carries a message,
// the source position of the throw and an optional nested cause, and is not
// a std::exception. Catch sites take decore::RootException and show its
// full text: message, "\n", "File: <file>, line: <n>", then the causes.
//
// A location names its throw site by a fixed source name in the system's
// form ("Compressor\numlen", "core\shp"), never by __FILE__, which would
// put the path of the machine that built the library into the text. Where
// the system's own messages give a fault's line, that line is kept as it is
// (a named constant at the throw site, or the literal beside the message),
// even though it is not a line of this source; every other site gives its
// own __LINE__.
#pragma once

#include <cstddef>

#include "core/str.h"

namespace decore {

class RootException;

class src_location_t {
 public:
  src_location_t(const str_t& file, int line) : file_(file), line_(line) {}

  str_t getFile() const { return file_; }
  int getLine() const { return line_; }
  str_t toString() const;

  [[noreturn]] void raise(const WCHAR* const& message) const;
  [[noreturn]] void raise(const str_t& message) const;
  template <std::size_t N>
  [[noreturn]] void raise(const WCHAR (&message)[N]) const {
    raise(str_t(static_cast<const WCHAR*>(message)));
  }
  // A narrow literal, converted with the thread's code page.
  template <std::size_t N>
  [[noreturn]] void raise(const char (&message)[N]) const {
    raise(str_t(static_cast<const char*>(message)));
  }

 private:
  str_t file_;
  int line_;
};

// Owns one exception and clones it when copied.
class cause_holder_t {
 public:
  cause_holder_t() = default;
  explicit cause_holder_t(RootException* cause) : cause_(cause) {}
  cause_holder_t(const cause_holder_t& other);
  cause_holder_t& operator=(const cause_holder_t& other);
  ~cause_holder_t() { reset(); }

  RootException* get() const { return cause_; }
  void reset();

 private:
  RootException* cause_ = nullptr;
};

class RootException {
 public:
  RootException(const src_location_t& location, RootException* cause)
      : location_(location), cause_(cause) {}
  RootException(const RootException& other) = default;
  RootException& operator=(const RootException& other) = default;

  virtual void release() { delete this; }
  virtual ~RootException() = default;
  virtual str_t getMessage() const = 0;
  virtual RootException* clone() const = 0;
  [[noreturn]] virtual void rethrow() const = 0;

  const src_location_t& getLocation() const { return location_; }
  RootException* getCause() const { return cause_.get(); }
  RootException* duplicate() const { return clone(); }
  void raise() const { rethrow(); }
  str_t getFullText(bool withCauses) const;

 private:
  src_location_t location_;
  cause_holder_t cause_;
};

class Exception : public RootException {
 public:
  Exception(const src_location_t& location, const str_t& message, RootException* cause)
      : RootException(location, cause), message_(message) {}
  Exception(const Exception& other) : RootException(other), message_(other.getMessage()) {}
  Exception& operator=(const Exception& other) = default;

  str_t getMessage() const override { return message_; }
  RootException* clone() const override { return new Exception(*this); }
  [[noreturn]] void rethrow() const override { throw Exception(*this); }

 private:
  str_t message_;
};

[[noreturn]] void throwException(const src_location_t& location, const str_t& message,
                                 RootException* cause);
Exception* newException(const src_location_t& location, const str_t& message, RootException* cause);

}  // namespace decore
