// The pixel-art model of the generator: the shared 16-colour palette and a table of rows of colour keys.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

// Palette shared by every 16-colour file. In the art tables each pixel is the key of its entry; '.' is the
// art's own background (a palette entry, or transparent for the icon).

struct PaletteEntry {
    char Key;
    std::uint8_t Red;
    std::uint8_t Green;
    std::uint8_t Blue;
};

// clang-format off
inline constexpr std::array<PaletteEntry, 16> Palette = {{
    //  key   red  green  blue
    {   'K',    0,    0,    0 },  // black
    {   'm',  128,    0,    0 },  // maroon
    {   'b',  168,  104,   48 },  // brown
    {   'o',  128,  128,    0 },  // olive
    {   'n',    0,    0,  128 },  // navy
    {   'd',   64,   64,   64 },  // dark grey
    {   'T',    0,  128,  128 },  // teal
    {   's',  192,  192,  192 },  // silver
    {   'g',  128,  128,  128 },  // grey
    {   'r',  255,    0,    0 },  // red
    {   'h',  248,  200,  152 },  // skin
    {   'y',  255,  255,    0 },  // yellow
    {   'H',  208,  144,   96 },  // skin in shadow
    {   't',    0,  191,  191 },  // light teal
    {   'c',    0,  255,  255 },  // cyan
    {   'w',  255,  255,  255 },  // white
}};
// clang-format on

inline constexpr int Transparent = -1;
inline constexpr int UnknownKey = -2;

constexpr int PaletteIndexOf(char key)
{
    for (std::size_t i = 0; i < Palette.size(); ++i) {
        if (Palette[i].Key == key) {
            return static_cast<int>(i);
        }
    }
    return UnknownKey;
}

struct PixelArt {
    const char* Name;
    std::span<const std::string_view> Rows;
    int Background; // what '.' stands for

    int Width() const { return static_cast<int>(Rows.front().size()); }
    int Height() const { return static_cast<int>(Rows.size()); }
    int At(int x, int y) const
    {
        const char key = Rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
        return key == '.' ? Background : PaletteIndexOf(key);
    }
};

// Stops the run with a message: a generator that cannot do its job must not write half its files.
[[noreturn]] void Fail(const char* what, const char* detail);

// A typo in a table must stop the run rather than write a wrong file.
void CheckArt(const PixelArt& art);
