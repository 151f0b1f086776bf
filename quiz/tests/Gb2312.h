// Test helper: turns the engine's GB2312 bytes into UTF-8 so they compare with readable literals.
#pragma once

#include <string>
#include <string_view>

// Records a test failure and appends "<not GB2312>" when the bytes do not decode.
std::string Utf8FromGb2312(std::string_view bytes);
