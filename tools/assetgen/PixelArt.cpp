// Checking the art tables, and stopping the run on a fault.
#include "tools/assetgen/PixelArt.h"

#include <cstdio>
#include <cstdlib>

// Faults end the process with status 1 at the first bad row or key, so CheckArt returns only for
// equally long rows of known keys.
[[noreturn]] void Fail(const char* what, const char* detail)
{
    std::fprintf(stderr, "tavrune_assetgen: %s: %s\n", what, detail);
    std::exit(1);
}

void CheckArt(const PixelArt& art)
{
    for (const std::string_view row : art.Rows) {
        // Width() is the first row's length; an empty table never gets here, so front() is valid.
        if (static_cast<int>(row.size()) != art.Width()) {
            Fail(art.Name, "rows differ in length");
        }
        for (const char key : row) {
            // '.' has no palette entry, so the lookup alone would reject it.
            if (key != '.' && PaletteIndexOf(key) == UnknownKey) {
                Fail(art.Name, "unknown colour key");
            }
        }
    }
}
