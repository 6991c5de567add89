#include "platform/ui/clockwatch.h"

#include "platform/ui/wnd.h"

#include <QFileSystemWatcher>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <sys/timerfd.h>
#include <unistd.h>

namespace {

// Once a minute: a time zone changed in a way no file shows still shows within it.
constexpr int ZONE_CHECK_MS = 60 * 1000;


// The local offset from UTC now and whether summer time is in force, read afresh.
void ReadZone(long* pnOffset, bool* pbDaylight)
{
    tzset();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    *pnOffset = local.tm_gmtoff;
    *pbDaylight = local.tm_isdst > 0;
}

}  // namespace

void AfxTellTimeChange()
{
    if (CWnd* pMain = AfxGetMainWnd())
        pMain->SendMessage(WM_TIMECHANGE, 0, 0);
}

CClockWatch::CClockWatch(QObject* pParent, const QString& zoneFolder) : QObject(pParent)
{
    ReadZone(&m_nZoneOffset, &m_bZoneDaylight);
    m_fdTimer = timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (m_fdTimer >= 0) {
        ArmCancelOnSet();
        m_pNotifier = new QSocketNotifier(m_fdTimer, QSocketNotifier::Read, this);
        connect(m_pNotifier, &QSocketNotifier::activated, this, [this] { OnClockSet(); });
    }
    m_pZoneTimer = new QTimer(this);
    m_pZoneTimer->setTimerType(Qt::VeryCoarseTimer);
    connect(m_pZoneTimer, &QTimer::timeout, this, [this] { CheckTimeZone(); });
    m_pZoneTimer->start(ZONE_CHECK_MS);
    // Setting the system's time zone replaces /etc/localtime (and /etc/timezone), a
    // change of the folder's entries. Watched once the loop runs, so that the start
    // waits for nothing of it.
    QTimer::singleShot(0, this, [this, zoneFolder] {
        m_pZoneWatcher = new QFileSystemWatcher(QStringList{zoneFolder}, this);
        connect(m_pZoneWatcher, &QFileSystemWatcher::directoryChanged, this, [this] { CheckTimeZone(); });
    });
}

CClockWatch::~CClockWatch()
{
    delete m_pNotifier;
    if (m_fdTimer >= 0)
        close(m_fdTimer);
}

void CClockWatch::ArmCancelOnSet()
{
    // An absolute expiry that never comes (some thirty thousand years ahead, far
    // past any clock a user may set): the kernel ends the wait early, with
    // ECANCELED, whenever the wall clock is set or jumps on resume.
    itimerspec spec{};
    spec.it_value.tv_sec = static_cast<std::time_t>(1LL << 40);
    timerfd_settime(m_fdTimer, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &spec, nullptr);
}

void CClockWatch::OnClockSet()
{
    std::uint64_t nExpirations = 0;
    // The read that reports the cancellation also clears it; anything else is no
    // change of the clock.
    const ssize_t n = read(m_fdTimer, &nExpirations, sizeof(nExpirations));
    const bool bClockSet = n < 0 && errno == ECANCELED;
    ArmCancelOnSet();
    if (!bClockSet)
        return;
    ReadZone(&m_nZoneOffset, &m_bZoneDaylight);
    AfxTellTimeChange();
}

void CClockWatch::CheckTimeZone()
{
    long nOffset = 0;
    bool bDaylight = false;
    ReadZone(&nOffset, &bDaylight);
    if (nOffset == m_nZoneOffset && bDaylight == m_bZoneDaylight)
        return;
    m_nZoneOffset = nOffset;
    m_bZoneDaylight = bDaylight;
    AfxTellTimeChange();
}
