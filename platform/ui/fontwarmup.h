// Fontconfig warmed up beside the start-up.
//
// The first font the program asks for makes fontconfig read its configuration and
// map its font caches, several milliseconds of reading files before the window can
// size itself. Nothing of that depends on the application object, so a short-lived
// thread does it while the main thread builds the QApplication; the main thread
// joins it before it uses a font. Only fontconfig's own thread-safe entry points run
// there; the program's code stays on the one user-interface thread.
#pragma once

#include "platform/ui/besidethread.h"

class CFontconfigWarmUp {
public:
    // Starts the thread; when no thread can be had, fontconfig simply starts on
    // its first use as it otherwise would.
    CFontconfigWarmUp();
    CFontconfigWarmUp(const CFontconfigWarmUp&) = delete;
    CFontconfigWarmUp& operator=(const CFontconfigWarmUp&) = delete;

    // Waits until fontconfig is ready; at once when it already is. Call it before
    // the first font use.
    void Join();

private:
    CBesideThread m_thread;
};
