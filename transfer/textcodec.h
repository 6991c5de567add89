// Text conversions between the hive's UTF-8 and the encodings of registry exports:
// UTF-16LE (Version 5.00 files) and the Japanese ANSI code page 932 (REGEDIT4 files).
//
// Every conversion is exact or fails: nothing is replaced, dropped or guessed. A zero
// byte or unit converts to a zero, so whole registry values (terminators and the
// separators of multi-strings included) convert as they stand.
#pragma once

#include <string>
#include <string_view>

// True when text is well-formed UTF-8 (no overlong forms, no surrogates).
bool IsUtf8(std::string_view text);

// UTF-8 to UTF-16LE bytes. False on text that is not well-formed UTF-8.
bool Utf8ToUtf16Le(std::string_view text, std::string& out);
// UTF-16LE bytes to UTF-8. False on an odd byte count or an unpaired surrogate.
bool Utf16LeToUtf8(std::string_view bytes, std::string& out);

// Code page 932 bytes to UTF-8. False on a byte sequence that code page 932 does
// not define.
bool Cp932ToUtf8(std::string_view bytes, std::string& out);
// UTF-8 to code page 932. Fails on the first character that has no code page 932
// form, or whose form reads back as another character (code page 932 maps a few
// characters one way only); *pBad, when given, then receives that character.
bool Utf8ToCp932(std::string_view text, std::string& out, std::string* pBad = nullptr);
