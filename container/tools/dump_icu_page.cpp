// Prints, for one ICU converter, the UTF-16 unit of each byte value 0-255,
// one decimal number a line; -1 where the byte maps to nothing or to more
// than one unit. Built and run by gen_code_page_tables.py.
#include <unicode/ucnv.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s CONVERTER\n", argv[0]);
    return 2;
  }
  UErrorCode error = U_ZERO_ERROR;
  UConverter* converter = ucnv_open(argv[1], &error);
  if (U_FAILURE(error)) {
    std::fprintf(stderr, "ICU has no converter \"%s\"\n", argv[1]);
    return 1;
  }
  ucnv_setToUCallBack(converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &error);
  for (int byte = 0; byte < 256; ++byte) {
    ucnv_reset(converter);
    char in = static_cast<char>(byte);
    const char* source = &in;
    UChar out[4];
    UChar* target = out;
    error = U_ZERO_ERROR;
    ucnv_toUnicode(converter, &target, out + 4, &source, &in + 1, nullptr, true, &error);
    std::printf("%d\n", U_SUCCESS(error) && target - out == 1 ? out[0] : -1);
  }
  ucnv_close(converter);
  return 0;
}
