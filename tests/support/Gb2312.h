// Test helper: GB2312 bytes to and from UTF-8, so that the engine's bytes compare with the oracle.
#pragma once

#include <string>
#include <string_view>

// Each records a test failure and appends "<not GB2312>" when the text does not convert.
std::string Utf8FromGb2312(std::string_view bytes);
std::string Gb2312FromUtf8(std::string_view text);
