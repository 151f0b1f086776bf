// Loading fontconfig's configuration.
#include "desktop/FontConfiguration.h"

FcConfig* LoadFontConfiguration()
{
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
    if (!config)
        return;
    FcConfigSetCurrent(config); // takes a reference of its own
    FcConfigDestroy(config);
}
