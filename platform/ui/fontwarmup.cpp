#include "platform/ui/fontwarmup.h"

#include <fontconfig/fontconfig.h>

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

CFontconfigWarmUp::CFontconfigWarmUp() : m_thread(WarmUpFontconfig, CBesideThread::Alone::Skip) {}

void CFontconfigWarmUp::Join()
{
    m_thread.Join();
}
