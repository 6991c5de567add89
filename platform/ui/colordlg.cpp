#include "platform/ui/colordlg.h"

#include <QColorDialog>
#include <QPointer>
#include <QSettings>

#include <algorithm>
#include <array>

namespace {

constexpr COLORREF kWhite = 0x00FFFFFF;

// The custom colours belong to the process, as the system's colour dialog keeps
// them: every dialog shares them and nothing survives the program.
std::array<COLORREF, 16> g_customColors = [] {
    std::array<COLORREF, 16> colors;
    colors.fill(kWhite);
    return colors;
}();

ColorDialogHook g_hook;

QColor ToQColor(COLORREF cr)
{
    return QColor(GetRValue(cr), GetGValue(cr), GetBValue(cr));
}

COLORREF ToColorRef(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return RGB(static_cast<BYTE>(rgb.red()), static_cast<BYTE>(rgb.green()), static_cast<BYTE>(rgb.blue()));
}

// Qt keeps custom colours of its own and saves them in its settings file in the
// user's configuration folder (QtProject.conf) when a colour dialog goes. The
// program keeps nothing outside its hive, and Qt's dialog is the only user of
// Qt's settings here: they are pointed at a place that can never be created, so
// Qt reads nothing and writes nothing.
void KeepQtSettingsOff()
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("/dev/null/kivanta"));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("/dev/null/kivanta"));
}

// Ours are put over Qt's before each run and taken back after.
void PushCustomColors()
{
    const int nCount = std::min<int>(QColorDialog::customCount(), static_cast<int>(g_customColors.size()));
    for (int i = 0; i < nCount; ++i)
        QColorDialog::setCustomColor(i, ToQColor(g_customColors[static_cast<size_t>(i)]));
}

void PullCustomColors()
{
    const int nCount = std::min<int>(QColorDialog::customCount(), static_cast<int>(g_customColors.size()));
    for (int i = 0; i < nCount; ++i)
        g_customColors[static_cast<size_t>(i)] = ToColorRef(QColorDialog::customColor(i));
}

}  // namespace

CColorDialog::CColorDialog(COLORREF clrInit, DWORD dwFlags, CWnd* pParentWnd)
    : m_crResult((dwFlags & CC_RGBINIT) ? (clrInit & 0x00FFFFFF) : 0), m_pParentWnd(pParentWnd)
{
}

CColorDialog::~CColorDialog() = default;

int CColorDialog::DoModal()
{
    if (g_hook) {
        const ColorDialogAnswer answer = g_hook(m_crResult);
        if (answer.nResult == IDOK)
            m_crResult = answer.crColor & 0x00FFFFFF;
        return answer.nResult;
    }
    CWnd* pOwner = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
    QWidget* pParent = (pOwner && pOwner->GetWidget()) ? pOwner->GetWidget()->window() : nullptr;

    KeepQtSettingsOff();
    PushCustomColors();
    QPointer<QColorDialog> pDialog = new QColorDialog(pParent);
    // Qt's own dialog, not the desktop's: only it shows our custom colours.
    pDialog->setOption(QColorDialog::DontUseNativeDialog);
    pDialog->setWindowTitle(QStringLiteral("色の設定"));
    pDialog->setCurrentColor(ToQColor(m_crResult));
    const int nCode = pDialog->exec();
    PullCustomColors();
    if (!pDialog)
        return IDCANCEL;
    const bool bAccepted = nCode == QDialog::Accepted;
    if (bAccepted)
        m_crResult = ToColorRef(pDialog->currentColor());
    delete pDialog.data();
    return bAccepted ? IDOK : IDCANCEL;
}

COLORREF* CColorDialog::GetSavedCustomColors()
{
    return g_customColors.data();
}

void AfxSetColorDialogHookForTesting(ColorDialogHook hook)
{
    g_hook = std::move(hook);
}

void AfxResetCustomColorsForTesting()
{
    g_customColors.fill(kWhite);
}
