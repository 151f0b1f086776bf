// Checking the art tables, and stopping the run on a fault.
#include "tools/assetgen/PixelArt.h"

#include <cstdio>
#include <cstdlib>

[[noreturn]] void Fail(const char* what, const char* detail)
{
    std::fprintf(stderr, "tavrune_assetgen: %s: %s\n", what, detail);
    std::exit(1);
}

void CheckArt(const PixelArt& art)
{
    for (const std::string_view row : art.rows) {
        if (static_cast<int>(row.size()) != art.Width()) {
            Fail(art.name, "rows differ in length");
        }
        for (const char key : row) {
            if (key != '.' && PaletteIndexOf(key) == kUnknownKey) {
                Fail(art.name, "unknown colour key");
            }
        }
    }
}
