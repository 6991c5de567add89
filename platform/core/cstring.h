// CString: the program's text type.
//
// Holds UTF-8 text (the hive and the screen speak UTF-8 too). Offers the small set
// of operations the application uses; lengths are in bytes of the UTF-8 text.
#pragma once

#include "platform/core/windef.h"

#include <string>

class CString {
public:
    CString() = default;
    CString(const char* psz) : m_str(psz ? psz : "") {}
    CString(const std::string& s) : m_str(s) {}
    CString(const char* p, int nLength) : m_str(p ? std::string(p, static_cast<size_t>(nLength)) : std::string()) {}

    operator const char*() const { return m_str.c_str(); }
    const std::string& str() const { return m_str; }

    int GetLength() const { return static_cast<int>(m_str.size()); }
    BOOL IsEmpty() const { return m_str.empty(); }
    void Empty() { m_str.clear(); }

    CString& operator=(const char* psz) { m_str = psz ? psz : ""; return *this; }
    CString& operator+=(const CString& s) { m_str += s.m_str; return *this; }
    CString& operator+=(const char* psz) { if (psz) m_str += psz; return *this; }
    friend CString operator+(const CString& a, const CString& b) { return CString(a.m_str + b.m_str); }
    friend bool operator==(const CString& a, const CString& b) { return a.m_str == b.m_str; }
    friend bool operator==(const CString& a, const char* b) { return a.m_str == (b ? b : ""); }

    // printf-style formatting; replaces the contents.
    void Format(const char* pszFormat, ...) __attribute__((format(printf, 2, 3)));

    // Returns a writable buffer of at least nMinBufLength bytes plus a terminating zero.
    // The contents become what the caller wrote up to the first zero once
    // ReleaseBuffer() is called.
    char* GetBuffer(int nMinBufLength);
    void ReleaseBuffer(int nNewLength = -1);

    // Loads a string resource by id; returns FALSE (and leaves the text empty) when the
    // program has no string of that id.
    BOOL LoadString(UINT nID);

private:
    std::string m_str;
};
