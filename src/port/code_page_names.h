// Windows code pages as the converter library names them, and the code page of each of
// the host's locale ids.
#pragma once

namespace kx::port {

inline constexpr int kDefaultCodePage = 949;

// The converter name of a code page: "windows-949" for every number it does not know,
// the locale's default converter for 0. The result stays valid until the next call.
const char* getCodePage(int codePage);

// The code page of a locale id; ids outside 1..57 give 949.
int CodePageOfLocale(int localeId);

}  // namespace kx::port
