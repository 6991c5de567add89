#include "platform/ui/fontwarmup.h"

#include <fontconfig/fontconfig.h>

#include <pthread.h>
#include <sched.h>
#include <cstdlib>

namespace {

void WarmUpFontconfig()
{
    // Loads the configuration and the caches into the process-wide configuration
    // that Qt's font database then finds ready.
    if (!FcInit())
        return;
    // Listing every face once touches the mapped caches as the font database's own
    // listing does next, so it reads them from memory.
    FcPattern* pPattern = FcPatternCreate();
    FcObjectSet* pObjects = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_FILE, FC_INDEX, FC_LANG, FC_CHARSET,
                                             static_cast<char*>(nullptr));
    if (pPattern && pObjects) {
        if (FcFontSet* pFonts = FcFontList(nullptr, pPattern, pObjects))
            FcFontSetDestroy(pFonts);
    }
    if (pObjects)
        FcObjectSetDestroy(pObjects);
    if (pPattern)
        FcPatternDestroy(pPattern);
}

}  // namespace

CFontconfigWarmUp::CFontconfigWarmUp()
{
    // The thread only helps beside the main thread, on another processor: where the
    // process may use just one, fontconfig starts on its first use instead. A new
    // thread tends to start on its creator's processor and move away only later,
    // which for work this short would take turns with the start-up instead of
    // running beside it, so it is kept off the main thread's processor.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0)
        return;
    if (CPU_COUNT(&allowed) < 2)
        return;
    const int nCurrent = sched_getcpu();
    if (nCurrent >= 0 && nCurrent < CPU_SETSIZE)
        CPU_CLR(nCurrent, &allowed);
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0)
        return;
    pthread_attr_setaffinity_np(&attr, sizeof(allowed), &allowed);
    pthread_t thread;
    if (pthread_create(&thread, &attr, [](void*) -> void* { WarmUpFontconfig(); return nullptr; }, nullptr) == 0) {
        m_thread = thread;
        m_bRunning = true;
    }
    pthread_attr_destroy(&attr);
}

CFontconfigWarmUp::~CFontconfigWarmUp()
{
    Join();
}

void CFontconfigWarmUp::Join()
{
    if (m_bRunning) {
        pthread_join(m_thread, nullptr);
        m_bRunning = false;
    }
}
