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

    const PixelArt leftArrow{"left arrow", kLeftArrow, PaletteIndexOf('s')};
    const PixelArt rightArrow{"right arrow", kRightArrow, PaletteIndexOf('s')};
    const PixelArt closeDoor{"close door", kCloseDoor, PaletteIndexOf('o')};
    const std::array<PixelArt, 2> icon = {{
        {"icon 32", kIcon32, kTransparent},
        {"icon 16", kIcon16, kTransparent},
    }};

    WriteIndexedBmp(assets / "left.bmp", leftArrow);
    WriteIndexedBmp(assets / "right.bmp", rightArrow);
    WriteIndexedBmp(root / "components" / "glyphs" / "close.bmp", closeDoor);
    WriteTrueColourBmp(assets / "picture.bmp", DrawPicture());
    WriteIcon(assets / "tavrune.ico", icon);

    struct ThemeSize {
        int size;
        const PixelArt& art;
        int factor;
    };
    // The hicolor sizes, each a whole-factor enlargement of the 16 or the 32 pixel image.
    // clang-format off
  const std::array<ThemeSize, 6> themeSizes = {{
    // size  art      factor
    {   16,  icon[1],  1 },
    {   32,  icon[0],  1 },
    {   48,  icon[1],  3 },
    {   64,  icon[0],  2 },
    {  128,  icon[0],  4 },
    {  256,  icon[0],  8 },
  }};
    // clang-format on
    for (const ThemeSize& theme : themeSizes) {
        const std::string folder = std::to_string(theme.size) + "x" + std::to_string(theme.size);
        WriteIconPng(assets / "icons" / folder / "org.example.Tavrune.png", theme.art, theme.factor);
    }
    return 0;
}
