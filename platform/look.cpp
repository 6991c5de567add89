/*
 * Gives a Qt application the classic Windows appearance by setting its style, palette, font and
 * the Japanese wording of Qt's own texts. The palette is built mostly from GetSysColor values,
 * converted one by one, and applied after the style. Installing needs a live QApplication and may
 * be repeated: style, palette and font are then set anew, while a translator already installed is
 * kept.
 */
#include "platform/look.h"

#include "platform/font.h"
#include "platform/gdi.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPalette>
#include <QPointer>
#include <QStyle>
#include <QStyleFactory>
#include <QTranslator>

namespace {

QColor SysColor(int nIndex)
{
    // A COLORREF keeps red in the low byte, so it is taken apart here: 0x000000FF is red, while Qt
    // would read that number as 0xRRGGBB, blue.
    const COLORREF cr = GetSysColor(nIndex);
    return QColor(GetRValue(cr), GetGValue(cr), GetBValue(cr));
}

// Qt's Japanese texts, loaded once for the whole run.
QPointer<QTranslator> g_pTranslator;

}  // namespace

QPalette AfxClassicPalette()
{
    const QColor face = SysColor(COLOR_BTNFACE);
    QPalette palette(face);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Window, face);
        palette.setColor(group, QPalette::Button, face);
        palette.setColor(group, QPalette::WindowText, SysColor(COLOR_WINDOWTEXT));
        palette.setColor(group, QPalette::ButtonText, SysColor(COLOR_BTNTEXT));
        palette.setColor(group, QPalette::Text, SysColor(COLOR_WINDOWTEXT));
        palette.setColor(group, QPalette::Base, SysColor(COLOR_WINDOW));
        palette.setColor(group, QPalette::AlternateBase, face);
        palette.setColor(group, QPalette::Light, SysColor(COLOR_BTNHIGHLIGHT));
        palette.setColor(group, QPalette::Midlight, SysColor(COLOR_3DLIGHT));
        palette.setColor(group, QPalette::Mid, SysColor(COLOR_BTNSHADOW));
        palette.setColor(group, QPalette::Dark, SysColor(COLOR_BTNSHADOW));
        palette.setColor(group, QPalette::Shadow, SysColor(COLOR_3DDKSHADOW));
        palette.setColor(group, QPalette::Highlight, QColor(0x00, 0x00, 0x80));
        palette.setColor(group, QPalette::HighlightedText, QColor(0xFF, 0xFF, 0xFF));
        palette.setColor(group, QPalette::ToolTipBase, SysColor(COLOR_INFOBK));
        palette.setColor(group, QPalette::ToolTipText, SysColor(COLOR_INFOTEXT));
        palette.setColor(group, QPalette::BrightText, QColor(0xFF, 0xFF, 0xFF));
        palette.setColor(group, QPalette::PlaceholderText, SysColor(COLOR_BTNSHADOW));
    }
    // A disabled control's text is grey on the face, a disabled field's too.
    palette.setColor(QPalette::Disabled, QPalette::WindowText, SysColor(COLOR_BTNSHADOW));
    // The Disabled settings must follow the loop, which gave that group the same colours as the
    // other two.
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, SysColor(COLOR_BTNSHADOW));
    palette.setColor(QPalette::Disabled, QPalette::Text, SysColor(COLOR_BTNSHADOW));
    palette.setColor(QPalette::Disabled, QPalette::Base, face);
    return palette;
}

BOOL AfxInstallClassicLook()
{
    if (!qApp)
        return FALSE;
    // Cleared when the style or the Qt texts are missing; the remaining steps still run, so a
    // FALSE result can leave the look partly installed.
    BOOL bAll = TRUE;
    if (QStyle* pStyle = QStyleFactory::create(QStringLiteral("Windows")))
        QApplication::setStyle(pStyle);
    else
        bAll = FALSE;
    // After the style, which would put its own colours in place.
    QApplication::setPalette(AfxClassicPalette());

    const LOGFONT lf = AfxInterfaceLogFont();
    CFont font;
    if (font.CreateFontIndirect(&lf))
        QApplication::setFont(font.GetQFont());

    // The translator is a child of qApp, so the QPointer turns null when that application is
    // destroyed and a later one loads its own.
    if (!g_pTranslator) {
        auto* pTranslator = new QTranslator(qApp);
        if (pTranslator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                              QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
            QCoreApplication::installTranslator(pTranslator)) {
            g_pTranslator = pTranslator;
        } else {
            // The pointer stays null after a failure, so the next call tries again.
            delete pTranslator;
            bAll = FALSE;
        }
    }
    return bAll;
}
