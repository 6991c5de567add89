#include "platform/ui/buswarmup.h"

#include <QDBusConnection>
#include <QGuiApplication>

#include <system_error>

CSessionBusWarmUp::CSessionBusWarmUp()
{
    // Only the platforms whose accessibility support asks the bus; elsewhere (the
    // offscreen platform) the program never connects to it, and still does not.
    const QString platform = QGuiApplication::platformName();
    if (platform != QLatin1String("xcb") && !platform.startsWith(QLatin1String("wayland")))
        return;
    try {
        // Only the connection is made here: QDBusConnection is thread-safe, and the
        // connection itself lives on Qt's own D-Bus thread whoever asks for it.
        m_thread = std::thread([] { QDBusConnection::sessionBus(); });
    } catch (const std::system_error&) {
    }
}

CSessionBusWarmUp::~CSessionBusWarmUp()
{
    if (m_thread.joinable())
        m_thread.join();
}
