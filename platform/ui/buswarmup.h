// The D-Bus session bus connected beside the start-up.
//
// The first change of a control's text before the window is shown asks Qt whether
// an assistive technology listens, and Qt's answer begins with a connection to the
// session bus, made on the spot: the main thread waits several milliseconds for the
// bus daemon before the window can be shown. Qt keeps one session-bus connection per
// process and hands every later caller the same one, so a short-lived thread opens it
// while the main thread reads the hive and builds the window; the question then
// finds it ready. Whether anything of the accessibility support loads still depends
// on the bus's answer alone.
#pragma once

#include <thread>

class CSessionBusWarmUp {
public:
    // Starts the thread; call it once the application object exists. Without a
    // thread the bus is connected on its first use, as otherwise.
    CSessionBusWarmUp();
    // Waits for the thread.
    ~CSessionBusWarmUp();
    CSessionBusWarmUp(const CSessionBusWarmUp&) = delete;
    CSessionBusWarmUp& operator=(const CSessionBusWarmUp&) = delete;

private:
    std::thread m_thread;
};
