// Loading fontconfig's configuration.
#include "desktop/FontConfiguration.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdlib>
#include <string>

namespace {

// fontconfig reads FC_DEBUG in its own initialisation alone, so a configuration loaded here
// would print none of the diagnostics asked for.
bool DiagnosticsAsked()
{
    const char* debug = std::getenv("FC_DEBUG");
    return debug && *debug;
}

// The file and face index of the upright face nearest the regular weight among `family`'s, as the
// toolkit's own font database, built from the same list, picks it for a plain font.
bool RegularFace(const char* family, std::string& file, int& index)
{
    FcPattern* pattern = FcPatternBuild(nullptr, FC_FAMILY, FcTypeString, family, static_cast<char*>(nullptr));
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT, static_cast<char*>(nullptr));
    FcFontSet* faces = pattern && objects ? FcFontList(nullptr, pattern, objects) : nullptr;
    int best = -1;
    for (int i = 0; faces && i < faces->nfont; ++i) {
        int weight = FC_WEIGHT_REGULAR;
        int slant = FC_SLANT_ROMAN;
        FcPatternGetInteger(faces->fonts[i], FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(faces->fonts[i], FC_SLANT, 0, &slant);
        const int distance = std::abs(weight - FC_WEIGHT_REGULAR) + (slant == FC_SLANT_ROMAN ? 0 : 1000);
        if (best >= 0 && distance >= best)
            continue;
        FcChar8* path = nullptr;
        if (FcPatternGetString(faces->fonts[i], FC_FILE, 0, &path) != FcResultMatch)
            continue;
        best = distance;
        file = reinterpret_cast<const char*>(path);
        index = 0;
        FcPatternGetInteger(faces->fonts[i], FC_INDEX, 0, &index);
    }
    if (faces)
        FcFontSetDestroy(faces);
    if (objects)
        FcObjectSetDestroy(objects);
    if (pattern)
        FcPatternDestroy(pattern);
    return best >= 0;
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

bool HasBitmapStrike(const char* family, int pixels)
{
    std::string file;
    int index = 0;
    if (!RegularFace(family, file, index))
        return false;
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return false;
    bool has = false;
    FT_Face face = nullptr;
    if (FT_New_Face(library, file.c_str(), index, &face) == 0) {
        // A strike's vertical size in pixels, 26.6 fixed point: the sbit table's ppem.
        for (int i = 0; i < face->num_fixed_sizes && !has; ++i)
            has = (face->available_sizes[i].y_ppem + 32) / 64 == pixels;
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return has;
}
