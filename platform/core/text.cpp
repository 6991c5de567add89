/*
 * Measures text, cuts it to a limit and strips its mnemonics; the cut sums the measuring
 * function's own widths, so the two agree.
 */
#include "platform/core/text.h"

#include <QList>
#include <QTextBoundaryFinder>

int AfxAnsiLength(const QString& text)
{
    int n = 0;
    // UCS-4 joins surrogate pairs, so an emoji counts 2, not 4.
    for (const char32_t c : text.toUcs4()) {
        const bool bSingle = c < 0x80 || (c >= 0xFF61 && c <= 0xFF9F);
        n += bSingle ? 1 : 2;
    }
    return n;
}

int AfxAnsiLength(const char* pszUtf8)
{
    return AfxAnsiLength(QString::fromUtf8(pszUtf8 ? pszUtf8 : ""));
}

QString AfxAnsiLeft(const QString& text, int nRoom)
{
    // Counted character by character, so that a long text costs one pass.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype nKept = 0;
    int nLength = 0;
    for (qsizetype nNext = finder.toNextBoundary(); nNext > 0; nNext = finder.toNextBoundary()) {
        nLength += AfxAnsiLength(text.mid(nKept, nNext - nKept));
        if (nLength > nRoom)
            break;
        // Moves only once the whole cluster fits: with nRoom 3, two kanji (2 + 2) keep just the
        // first.
        nKept = nNext;
    }
    return text.left(nKept);
}

QString AfxStripMnemonic(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The character after the mark is copied unexamined, so "&&A" gives "&A"; a trailing '&'
        // is dropped.
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        else if (text[i] == u'&')
            continue;
        out += text[i];
    }
    return out;
}
