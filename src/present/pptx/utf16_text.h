// Package text (UTF-8) as the slide model keeps it (UTF-16).
#pragma once

#include <string_view>

#include "base/allocator.h"
#include "base/wstring.h"

namespace kx {

Vector<char16_t> DecodeUtf8(std::string_view text);
WString Utf8ToWString(std::string_view text);

}  // namespace kx
