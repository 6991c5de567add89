/*
 * Settles which Qt platform the program starts on and turns a failed start into one readable line
 * on stderr. The platform choice works through the environment, so it must be made before the Qt
 * application is constructed. A guard then swaps in a message handler for the construction;
 * handler and guard share the globals below, and a fatal message ends in the failure text and
 * exit. Once the application runs, the last functions answer whether windows can be positioned.
 */
#include "platform/ui/display.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

QtMessageHandler g_previousHandler = nullptr;
QStringList* g_pHeldMessages = nullptr;
bool g_bPluginMissing = false;
std::optional<BOOL> g_canPlaceOverride;

// Relies on Qt reporting a missing plugin in a non-fatal message first: the flag set there shapes
// the line printed when the fatal one follows.
void HoldStartMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtFatalMsg) {
        // Qt says so, in these words, when it has no plugin for the platform asked for.
        if (message.contains(QLatin1String("Could not find the Qt platform plugin")))
            g_bPluginMissing = true;
        // Formatted at once, because the context's pointers are only good during this call.
        if (g_pHeldMessages)
            g_pHeldMessages->append(qFormatLogMessage(type, context, message));
        return;
    }
    const CString strLine = AfxDisplayFailureText(std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"),
                                                  std::getenv("WAYLAND_DISPLAY"), g_bPluginMissing);
    std::fprintf(stderr, "kivanta: %s\n", static_cast<const char*>(strLine));
    // _Exit need not flush stdio and runs no destructors, so the held messages are dropped on this
    // path.
    std::fflush(stderr);
    // Returning would abort; nothing of the program has started yet that needs ending.
    std::_Exit(1);
}

}  // namespace

void AfxChooseDisplayPlatform()
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return;
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    else if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "wayland");
}

CDisplayStartGuard::CDisplayStartGuard()
{
    // List and flag are ready before the handler that uses them goes in. The state is global, so
    // only one guard may live at a time.
    g_pHeldMessages = new QStringList;
    g_bPluginMissing = false;
    g_previousHandler = qInstallMessageHandler(HoldStartMessage);
}

CDisplayStartGuard::~CDisplayStartGuard()
{
    // The handler goes back first, so nothing is appended to the list while it is printed and
    // freed.
    qInstallMessageHandler(g_previousHandler);
    QStringList* pHeld = g_pHeldMessages;
    g_pHeldMessages = nullptr;
    for (const QString& strMessage : *pHeld)
        std::fprintf(stderr, "%s\n", strMessage.toLocal8Bit().constData());
    delete pHeld;
}

CString AfxDisplayFailureText(const char* pszPlatforms, const char* pszDisplay, const char* pszWaylandDisplay,
                              bool bPluginMissing)
{
    // Qt tries a list such as "wayland;xcb" in order; the first is the one asked for.
    QByteArray platform = pszPlatforms && *pszPlatforms ? QByteArray(pszPlatforms) : QByteArray("xcb");
    // "wayland-egl:opt;xcb" becomes "wayland-egl:opt" here and "wayland-egl" on the next line; a
    // name without separators stays whole.
    platform = platform.left(platform.indexOf(';') < 0 ? platform.size() : platform.indexOf(';'));
    platform = platform.left(platform.indexOf(':') < 0 ? platform.size() : platform.indexOf(':'));
    QByteArray text;
    if (platform == "xcb") {
        const QByteArray display = pszDisplay && *pszDisplay ? QByteArray(pszDisplay) : QByteArray();
        text = display.isEmpty() ? QByteArray("no X display to show the calendar on; DISPLAY is not set")
                                 : "cannot reach the X display \"" + display + "\"";
        if (bPluginMissing)
            text = "cannot show the calendar on X11: Qt's X11 platform plugin is not installed";
    } else if (platform.startsWith("wayland")) {
        const QByteArray display =
            pszWaylandDisplay && *pszWaylandDisplay ? QByteArray(pszWaylandDisplay) : QByteArray("wayland-0");
        text = bPluginMissing ? "cannot show the calendar on the Wayland display \"" + display +
                                    "\": Qt's Wayland platform (qt6-wayland) is not installed, and no X display "
                                    "(DISPLAY) is set"
                              : "cannot reach the Wayland display \"" + display + "\"";
    } else {
        text = "cannot start Qt's display platform \"" + platform + "\"";
    }
    return CString(text.constData());
}

BOOL AfxCanPlaceWindows()
{
    // An override of FALSE still counts, since the optional tests for presence, not value.
    if (g_canPlaceOverride)
        return *g_canPlaceOverride;
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland")) ? FALSE : TRUE;
}

void AfxSetWindowPlacingForTesting(const BOOL* pbCan)
{
    // The value is copied, so the caller's variable may go away afterwards.
    if (pbCan)
        g_canPlaceOverride = *pbCan;
    else
        g_canPlaceOverride.reset();
}
