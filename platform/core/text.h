// Text as the program counts and shows it.
#pragma once

#include <QString>

// The length of a text in the Japanese ANSI code page: 1 for each ASCII character
// and each half-width katakana, 2 for every other character. The program's byte
// limits (the memo's 64 bytes, the year field's 4 characters, the font fields)
// count this way, so they behave as they would on a Japanese system.
int AfxAnsiLength(const QString& text);
int AfxAnsiLength(const char* pszUtf8);

// The longest start of text, ending between two characters (a character with its
// combining marks is one), whose ANSI length is at most nRoom: how text is cut to a
// byte limit, by the edit fields as by the imports.
QString AfxAnsiLeft(const QString& text, int nRoom);

// A text with its mnemonic marks taken out, as a label shows it and as a screen
// reader names it: "&&" is one '&', a single '&' nothing.
QString AfxStripMnemonic(const QString& text);
