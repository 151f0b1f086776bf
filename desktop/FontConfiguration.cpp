// Loading fontconfig's configuration.
#include "desktop/FontConfiguration.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// fontconfig reads FC_DEBUG in its own initialisation alone, so a configuration loaded here
// would print none of the diagnostics asked for.
bool DiagnosticsAsked()
{
    const char* debug = std::getenv("FC_DEBUG");
    return debug && *debug;
}

// Reads `count` bytes at `offset` of an open file; false where the file ends first.
bool ReadAt(int file, std::uint64_t offset, unsigned char* into, std::size_t count)
{
    while (count > 0) {
        const ssize_t read = pread(file, into, count, static_cast<off_t>(offset));
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0)
            return false;
        into += read;
        offset += static_cast<std::uint64_t>(read);
        count -= static_cast<std::size_t>(read);
    }
    return true;
}

std::uint32_t BigEndian(const unsigned char* bytes, int count)
{
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | bytes[i];
    return value;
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

std::vector<int> BitmapStrikes(const char* path, int index)
{
    // The table holds a version and the strikes' number, then 48 bytes a strike, whose byte 45 is
    // its height in pixels.
    std::vector<int> strikes;
    const int file = open(path, O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return strikes;
    unsigned char bytes[48];
    std::uint64_t face = 0;
    const int faceIndex = index & 0xFFFF; // the upper half numbers a variable face's instances
    bool found = ReadAt(file, 0, bytes, 12);
    if (found && std::memcmp(bytes, "ttcf", 4) == 0) {
        // A collection: its faces' offsets follow its 12-byte header.
        found = static_cast<std::uint32_t>(faceIndex) < BigEndian(bytes + 8, 4)
            && ReadAt(file, 12 + 4 * static_cast<std::uint64_t>(faceIndex), bytes, 4);
        if (found) {
            face = BigEndian(bytes, 4);
            found = ReadAt(file, face, bytes, 12);
        }
    } else {
        found = found && faceIndex == 0;
    }
    const std::uint32_t tables = found ? BigEndian(bytes + 4, 2) : 0;
    std::uint64_t table = 0;
    std::uint64_t length = 0;
    for (std::uint32_t i = 0; i < tables && ReadAt(file, face + 12 + 16 * static_cast<std::uint64_t>(i), bytes, 16); ++i) {
        if (std::memcmp(bytes, "EBLC", 4) == 0) {
            table = BigEndian(bytes + 8, 4);
            length = BigEndian(bytes + 12, 4);
            break;
        }
    }
    if (length >= 8 && ReadAt(file, table, bytes, 8)) {
        const std::uint64_t count = std::min<std::uint64_t>(BigEndian(bytes + 4, 4), (length - 8) / 48);
        for (std::uint64_t i = 0; i < count && ReadAt(file, table + 8 + 48 * i, bytes, 48); ++i)
            strikes.push_back(bytes[45]);
    }
    close(file);
    return strikes;
}

bool HasBitmapStrike(const char* family, int pixels)
{
    std::string file;
    int index = 0;
    if (!RegularFace(family, file, index))
        return false;
    const std::vector<int> strikes = BitmapStrikes(file.c_str(), index);
    return std::find(strikes.begin(), strikes.end(), pixels) != strikes.end();
}
