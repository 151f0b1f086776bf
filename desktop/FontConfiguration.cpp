// Loading fontconfig's configuration.
#include "desktop/FontConfiguration.h"

#include <cstdlib>

namespace {

// fontconfig reads FC_DEBUG in its own initialisation alone, so a configuration loaded here
// would print none of the diagnostics asked for.
bool DiagnosticsAsked()
{
    const char* debug = std::getenv("FC_DEBUG");
    return debug && *debug;
}

} // namespace

FcConfig* LoadFontConfiguration()
{
    if (DiagnosticsAsked())
        return nullptr;
    FcConfig* config = FcConfigCreate();
    if (!config)
        return nullptr;
    bool usable = FcConfigParseAndLoad(config, nullptr, FcTrue) == FcTrue;
    if (usable) {
        FcStrList* cacheDirs = FcConfigGetCacheDirs(config);
        usable = cacheDirs && FcStrListNext(cacheDirs);
        if (cacheDirs)
            FcStrListDone(cacheDirs);
    }
    if (usable && FcConfigBuildFonts(config))
        return config;
    FcConfigDestroy(config);
    return nullptr;
}

void UseFontConfiguration()
{
    FcConfig* config = LoadFontConfiguration();
    if (!config) {
        FcInit(); // fontconfig's own start-up, now rather than at the toolkit's first font
        return;
    }
    FcConfigSetCurrent(config); // takes a reference of its own
    FcConfigDestroy(config);
}
