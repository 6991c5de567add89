/*
 * Implements CString's formatting, direct buffer access and resource loading, all on the one
 * string m_str.
 */
#include "platform/core/cstring.h"

#include "platform/core/resources.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

void CString::Format(const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    va_list copy;
    // Measuring uses up a va_list, so the first pass walks a copy and args stays fresh for the
    // second.
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, pszFormat, copy);
    va_end(copy);
    if (n < 0) {
        m_str.clear();
    } else {
        // One byte more for vsnprintf's terminating zero: "abc" takes 4 bytes, then is cut back to
        // 3.
        m_str.assign(static_cast<size_t>(n) + 1, '\0');
        std::vsnprintf(m_str.data(), m_str.size(), pszFormat, args);
        m_str.resize(static_cast<size_t>(n));
    }
    va_end(args);
}

char* CString::GetBuffer(int nMinBufLength)
{
    const size_t want = nMinBufLength > 0 ? static_cast<size_t>(nMinBufLength) : 0;
    if (m_str.size() < want)
        m_str.resize(want, '\0');
    return m_str.data();
}

void CString::ReleaseBuffer(int nNewLength)
{
    if (nNewLength < 0)
        m_str.resize(std::strlen(m_str.c_str()));
    else
        m_str.resize(static_cast<size_t>(nNewLength));
}

BOOL CString::LoadString(UINT nID)
{
    const char* text = AfxFindStringResource(nID);
    m_str = text ? text : "";
    return text != nullptr;
}
