#include "platform/ui/look.h"

#include "platform/ui/font.h"
#include "platform/ui/gdi.h"

#include <QApplication>
#include <QImage>
#include <QLibraryInfo>
#include <QLocale>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPolygon>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTranslator>
#include <QWidget>

namespace {

QColor SysColor(int nIndex)
{
    const COLORREF cr = GetSysColor(nIndex);
    return QColor(GetRValue(cr), GetGValue(cr), GetBValue(cr));
}

// Qt's Japanese texts, loaded once for the whole run.
QPointer<QTranslator> g_pTranslator;

// The palette a window had before its owner look was put on it, and whether it
// had one of its own; kept on the widget while the window is disabled.
constexpr const char* PALETTE_BEFORE = "afxPaletteBefore";

QPalette WithDisabledGroupOf(QPalette palette, const QPalette& source, QPalette::ColorGroup group)
{
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto r = static_cast<QPalette::ColorRole>(role);
        palette.setBrush(QPalette::Disabled, r, source.brush(group, r));
    }
    return palette;
}

void SetPaletteKeepingTheOld(QWidget* pWidget, const QPalette& palette)
{
    if (!pWidget->property(PALETTE_BEFORE).isValid()) {
        const QPalette before = pWidget->testAttribute(Qt::WA_SetPalette) ? pWidget->palette() : QPalette();
        pWidget->setProperty(PALETTE_BEFORE, QVariant::fromValue(before));
    }
    pWidget->setPalette(palette);
}

void RestorePalette(QWidget* pWidget)
{
    const QVariant before = pWidget->property(PALETTE_BEFORE);
    if (!before.isValid())
        return;
    pWidget->setProperty(PALETTE_BEFORE, QVariant());
    pWidget->setPalette(before.value<QPalette>());
}

// On the classic desktop a disabled window, the owner of a modal dialog, looks as
// it did; only a control that is itself disabled turns grey. Qt greys every child
// of a disabled window: while a window is disabled its palette's disabled colours
// are its enabled ones, and the controls disabled in their own right keep the grey
// of the classic palette.
class COwnerLookFilter : public QObject {
protected:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override
    {
        if (pEvent->type() != QEvent::EnabledChange || !pObject->isWidgetType())
            return false;
        auto* pWindow = static_cast<QWidget*>(pObject);
        if (!pWindow->isWindow())
            return false;
        const QList<QWidget*> children = pWindow->findChildren<QWidget*>();
        if (!pWindow->isEnabled()) {
            SetPaletteKeepingTheOld(pWindow, WithDisabledGroupOf(pWindow->palette(), pWindow->palette(), QPalette::Active));
            for (QWidget* pChild : children) {
                if (pChild->window() == pWindow && pChild->testAttribute(Qt::WA_ForceDisabled))
                    SetPaletteKeepingTheOld(pChild, WithDisabledGroupOf(pChild->palette(), QApplication::palette(),
                                                                        QPalette::Disabled));
            }
        } else {
            RestorePalette(pWindow);
            for (QWidget* pChild : children)
                RestorePalette(pChild);
        }
        return false;
    }
};

// The "Windows" style, drawing a control that only its window disables as enabled
// (see COwnerLookFilter): the style's own disabled drawing (embossed arrows, etched
// text) must not show on it either.
class CClassicStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* pOption, QPainter* pPainter,
                       const QWidget* pWidget) const override
    {
        AsEnabled as(pOption, pWidget);
        if (element == PE_IndicatorArrowUp || element == PE_IndicatorArrowDown || element == PE_IndicatorArrowLeft ||
            element == PE_IndicatorArrowRight) {
            DrawArrow(element, *pOption, pPainter);
            return;
        }
        QProxyStyle::drawPrimitive(element, pOption, pPainter, pWidget);
    }

    void drawControl(ControlElement element, const QStyleOption* pOption, QPainter* pPainter,
                     const QWidget* pWidget) const override
    {
        AsEnabled as(pOption, pWidget);
        if (element == CE_PushButtonBevel) {
            const auto* pButton = qstyleoption_cast<const QStyleOptionButton*>(pOption);
            if (pButton && (pButton->features & QStyleOptionButton::DefaultButton)) {
                DrawDefaultButtonBevel(*pButton, pPainter, pWidget);
                return;
            }
        }
        QProxyStyle::drawControl(element, pOption, pPainter, pWidget);
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* pOption, QPainter* pPainter,
                            const QWidget* pWidget) const override
    {
        AsEnabled as(pOption, pWidget);
        QProxyStyle::drawComplexControl(control, pOption, pPainter, pWidget);
    }

private:
    // The classic arrow (the year field's, a combo box's): a solid triangle whose
    // base runs a fifth of the square in from its sides, in the button text colour
    // (disabled: etched in the light and mid colours), drawn in device pixels and
    // centred on the rectangle; pressed, it moves by the button's shift. Drawn
    // here rather than by the style, whose arrows differ from one Qt version to
    // the next (Qt 6.8's are a row smaller).
    void DrawArrow(PrimitiveElement element, const QStyleOption& option, QPainter* pPainter) const
    {
        const QRect& r = option.rect;
        if (r.width() <= 1 || r.height() <= 1)
            return;
        const int size = qMin(r.width(), r.height());
        const qreal ratio = pPainter->device() ? pPainter->device()->devicePixelRatio() : 1.0;
        const int border = qRound(ratio * (size / 5));
        const int square = qRound(ratio * (2 * (size / 2)));
        QPolygon arrow;
        switch (element) {
        case PE_IndicatorArrowUp:
            arrow.setPoints(3, border, square / 2, square / 2, border, square - border, square / 2);
            break;
        case PE_IndicatorArrowDown:
            arrow.setPoints(3, border, square / 2, square / 2, square - border, square - border, square / 2);
            break;
        case PE_IndicatorArrowRight:
            arrow.setPoints(3, square - border, square / 2, square / 2, border, square / 2, square - border);
            break;
        default:
            arrow.setPoints(3, border, square / 2, square / 2, border, square / 2, square - border);
            break;
        }
        QImage image(square, square, QImage::Format_ARGB32_Premultiplied);
        image.fill(0);
        {
            QPainter arrowPainter(&image);
            int shiftX = 0;
            int shiftY = 0;
            if (option.state & State_Sunken) {
                shiftX = proxy()->pixelMetric(PM_ButtonShiftHorizontal, &option);
                shiftY = proxy()->pixelMetric(PM_ButtonShiftVertical, &option);
            }
            const QRect bounds = arrow.boundingRect();
            arrowPainter.translate(square / 2 - bounds.center().x() - 1 + shiftX,
                                   square / 2 - bounds.center().y() - 1 + shiftY);
            QColor colour = option.palette.buttonText().color();
            if (!(option.state & State_Enabled)) {
                arrowPainter.translate(1, 1);
                arrowPainter.setPen(option.palette.light().color());
                arrowPainter.setBrush(option.palette.light());
                arrowPainter.drawPolygon(arrow);
                arrowPainter.translate(-1, -1);
                colour = option.palette.mid().color();
            }
            arrowPainter.setPen(colour);
            arrowPainter.setBrush(colour);
            arrowPainter.drawPolygon(arrow);
        }
        QPixmap pixmap = QPixmap::fromImage(image);
        pixmap.setDevicePixelRatio(ratio);
        pPainter->drawPixmap(r.x() + (r.width() - size) / 2, r.y() + (r.height() - size) / 2, pixmap);
    }

    // The default push button as the classic style draws it: a one-pixel frame in
    // the dark shadow colour all round, the button's bevel (or, pressed, its flat
    // pressed face) inside. The style itself insets the bevel only for a button that
    // may become the default (AutoDefaultButton, which the dialogs' own key handling
    // leaves unset) and leaves the frame's right and bottom edges out.
    void DrawDefaultButtonBevel(const QStyleOptionButton& button, QPainter* pPainter, const QWidget* pWidget) const
    {
        QStyleOptionButton inner(button);
        inner.features &= ~QStyleOptionButton::AutoDefaultButton;
        inner.rect = button.rect.adjusted(1, 1, -1, -1);
        QProxyStyle::drawPrimitive(PE_PanelButtonCommand, &inner, pPainter, pWidget);
        const QRect& r = button.rect;
        const QColor frame = button.palette.shadow().color();
        pPainter->fillRect(QRect(r.left(), r.top(), r.width(), 1), frame);
        pPainter->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), frame);
        pPainter->fillRect(QRect(r.left(), r.top(), 1, r.height()), frame);
        pPainter->fillRect(QRect(r.right(), r.top(), 1, r.height()), frame);
    }

    // For the one drawing call: the option of a control that is disabled only
    // because its window is says enabled. Options are the caller's own objects,
    // filled for this call; the state is put back afterwards.
    class AsEnabled {
    public:
        AsEnabled(const QStyleOption* pOption, const QWidget* pWidget)
        {
            if (!pOption || !pWidget || (pOption->state & State_Enabled) || !AfxDisabledOnlyByItsWindow(pWidget))
                return;
            m_pOption = const_cast<QStyleOption*>(pOption);
            m_state = m_pOption->state;
            m_group = m_pOption->palette.currentColorGroup();
            m_pOption->state |= State_Enabled;
            m_pOption->palette.setCurrentColorGroup(QPalette::Active);
        }
        ~AsEnabled()
        {
            if (!m_pOption)
                return;
            m_pOption->state = m_state;
            m_pOption->palette.setCurrentColorGroup(m_group);
        }
        AsEnabled(const AsEnabled&) = delete;
        AsEnabled& operator=(const AsEnabled&) = delete;

    private:
        QStyleOption* m_pOption = nullptr;
        QStyle::State m_state;
        QPalette::ColorGroup m_group = QPalette::Active;
    };
};

}  // namespace

bool AfxDisabledOnlyByItsWindow(const QWidget* pWidget)
{
    if (!pWidget || pWidget->isEnabled() || pWidget->isWindow())
        return false;
    for (const QWidget* p = pWidget; p && !p->isWindow(); p = p->parentWidget()) {
        if (p->testAttribute(Qt::WA_ForceDisabled))
            return false;
    }
    return true;
}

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
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, SysColor(COLOR_BTNSHADOW));
    palette.setColor(QPalette::Disabled, QPalette::Text, SysColor(COLOR_BTNSHADOW));
    palette.setColor(QPalette::Disabled, QPalette::Base, face);
    return palette;
}

BOOL AfxInstallClassicLook()
{
    if (!qApp)
        return FALSE;
    BOOL bAll = TRUE;
    if (!dynamic_cast<CClassicStyle*>(QApplication::style())) {
        if (QStyle* pWindows = QStyleFactory::create(QStringLiteral("Windows")))
            QApplication::setStyle(new CClassicStyle(pWindows));
        else
            bAll = FALSE;
    }
    static QPointer<COwnerLookFilter> s_pOwnerLook;
    if (!s_pOwnerLook) {
        s_pOwnerLook = new COwnerLookFilter;
        s_pOwnerLook->setParent(qApp);
        qApp->installEventFilter(s_pOwnerLook);
    }
    // After the style, which would put its own colours in place.
    QApplication::setPalette(AfxClassicPalette());

    const LOGFONT lf = AfxInterfaceLogFont();
    CFont font;
    if (font.CreateFontIndirect(&lf))
        QApplication::setFont(font.GetQFont());

    if (!g_pTranslator) {
        auto* pTranslator = new QTranslator(qApp);
        if (pTranslator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                              QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
            QCoreApplication::installTranslator(pTranslator)) {
            g_pTranslator = pTranslator;
        } else {
            delete pTranslator;
            bAll = FALSE;
        }
    }
    return bAll;
}
