// Writes every built-in picture of Tavrune: the glyphs and icons from the art tables, the painted picture.
//
// Run by hand after changing a table: `tavrune_assetgen <output-root>`. The output is byte for byte the
// same on every run, so the committed files can be checked against a fresh run.
//
// PixelArt.h   the palette and the art model    ArtTables.h  the glyphs and icons, pixel by pixel
// ImageFiles.h the BMP, ICO and PNG writers     Picture.h    the painted picture
#include <array>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "tools/assetgen/ArtTables.h"
#include "tools/assetgen/ImageFiles.h"
#include "tools/assetgen/Picture.h"
#include "tools/assetgen/PixelArt.h"

namespace fs = std::filesystem;

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: tavrune_assetgen <output-root>\n");
        return 2;
    }
    const fs::path root(argv[1]);
    const fs::path assets = root / "app" / "assets";

    const PixelArt leftArrow{"left arrow", LeftArrow, PaletteIndexOf('s')};
    const PixelArt rightArrow{"right arrow", RightArrow, PaletteIndexOf('s')};
    const PixelArt closeDoor{"close door", CloseDoor, PaletteIndexOf('o')};
    const std::array<PixelArt, 2> icon = {{
        {"icon 32", Icon32, Transparent},
        {"icon 16", Icon16, Transparent},
    }};

    WriteIndexedBmp(assets / "left.bmp", leftArrow);
    WriteIndexedBmp(assets / "right.bmp", rightArrow);
    WriteIndexedBmp(root / "components" / "glyphs" / "close.bmp", closeDoor);
    WriteTrueColourBmp(assets / "picture.bmp", DrawPicture());
    WriteIcon(assets / "tavrune.ico", icon);

    // The hicolor sizes (TAVRUNE_ICON_SIZES, from CMake), each a whole-factor enlargement of the 32
    // pixel image where 32 divides it, else of the 16 pixel one.
    for (const int size : {TAVRUNE_ICON_SIZES}) {
        const PixelArt& art = size % icon[0].Width() == 0 ? icon[0] : icon[1];
        if (size % art.Width() != 0)
            Fail("icon size", (std::to_string(size) + " is no multiple of 16").c_str());
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        WriteIconPng(assets / "icons" / folder / "tavrune.png", art, size / art.Width());
    }
    return 0;
}
