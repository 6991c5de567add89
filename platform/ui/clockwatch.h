// Tells the main window when the wall clock or the time zone changes, as the system
// does with WM_TIMECHANGE. Inside the platform layer; AfxWinMain starts it.
#pragma once

#include <QObject>
#include <QString>

class QFileSystemWatcher;
class QSocketNotifier;
class QTimer;

class CClockWatch : public QObject {
public:
    // Watches until destroyed: a jump of the wall clock (set by hand or by the
    // network, a resume from suspend) is told at once, through a timer that the
    // kernel cancels when the clock is set; a change of the system's time zone as
    // soon as /etc/localtime is replaced, and any other at the minute's check.
    // zoneFolder: where the system's time zone file lives (tests give their own).
    explicit CClockWatch(QObject* pParent = nullptr, const QString& zoneFolder = QStringLiteral("/etc"));
    ~CClockWatch() override;

    // Reads the time zone again and tells the main window when it differs from
    // the one read before. What the minute's check does; tests call it.
    void CheckTimeZone();

private:
    void ArmCancelOnSet();
    void OnClockSet();

    int m_fdTimer = -1;
    QSocketNotifier* m_pNotifier = nullptr;
    QTimer* m_pZoneTimer = nullptr;
    QFileSystemWatcher* m_pZoneWatcher = nullptr;
    long m_nZoneOffset = 0;
    bool m_bZoneDaylight = false;
};

// Sends WM_TIMECHANGE to the main window, if there is one.
void AfxTellTimeChange();
