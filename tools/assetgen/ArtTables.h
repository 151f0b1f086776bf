// The art tables: every glyph and icon pixel by pixel, one colour key of PixelArt.h a pixel.
#pragma once

#include <array>
#include <string_view>

// Arrow glyphs of 上一步 and 下一步.

// clang-format off
inline constexpr std::array<std::string_view, 13> LeftArrow = {
    ".............",
    "......K......",
    ".....KK......",
    "....KtK......",
    "...KttKKKKK..",
    "..KtttttttK..",
    ".KttttttttK..",
    "..KtttttttK..",
    "...KttKKKKK..",
    "....KtK......",
    ".....KK......",
    "......K......",
    ".............",
};

inline constexpr std::array<std::string_view, 13> RightArrow = {
    ".............",
    "......K......",
    "......KK.....",
    "......KtK....",
    "..KKKKKttK...",
    "..KtttttttK..",
    "..KttttttttK.",
    "..KtttttttK..",
    "..KKKKKttK...",
    "......KtK....",
    "......KK.....",
    "......K......",
    ".............",
};

// The close button's open door: frame and dark doorway on the left, the leaf swung out towards the viewer
// on the right, its free edge nearer and so taller, with a yellow knob. The olive background (transparent,
// being the bottom-left pixel) is never used by the door itself.
inline constexpr std::array<std::string_view, 18> CloseDoor = {
    "..............KKK.",
    ".KKKKKKKKKKKKKbbK.",
    ".KwwwwwwwwwKmbbbK.",
    ".KwKKKKKKKsKmbbbK.",
    ".KwKddddddsKmbbbK.",
    ".KwKddddddsKmbbbK.",
    ".KwKddddddsKmbbbK.",
    ".KwKddddddsKmbbbK.",
    ".KwKddddddsKmbybK.",
    ".KwKddddddsKmbybK.",
    ".KwKddddddsKmbbbK.",
    ".KwKddddddsKmbbbK.",
    ".KwKddddddsKmbbbK.",
    ".KwKddddddsKmbbbK.",
    ".KwKddddddsKmbbbK.",
    ".KwKddddddsKmbbbK.",
    ".KKKKKKKKKKKKKbbK.",
    "..............KKK.",
};

// Application icon: a handshake, the teal sleeve with its cyan cuff from the left, the grey sleeve with
// its yellow cuff from the right; '.' is transparent.
inline constexpr std::array<std::string_view, 32> Icon32 = {
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "...........................KKKKK",
    "..........KKKKKKKKK.....KKKKssss",
    "........KKHHHHHHHHHK....KyyKssss",
    "KKKKK..KHHHHHHHHHHHHKKKKKyyKgggg",
    "ttttKKKHHHHHKKKKKKKKhhhhKyyKgggg",
    "ttttKccKHHHKhhhhhhhhhhhHKyyKgggg",
    "ttttKccKHHKhhhhhhhhhhhhHKyyKgggg",
    "ttttKccKHHKKKKKKKKKKhhhHKyyKgggg",
    "ttttKccKHKhhhhhhhhhhhhhHKyyKgggg",
    "ttttKccKHKhhhhhhhhhhhhhHKyyKgggg",
    "ttttKccKHKKKKKKKKKKKhhhHKyyKgggg",
    "TTTTKccKHHKhhhhhhhhhhhhHKyyKgggg",
    "TTTTKccKHHKhhhhhhhhhhhhHKyyKgggg",
    "TTTTKccKHHHKKKKKKKKKhhhHKyyKKKKK",
    "TTTTKccKHHHHKhhhhhhhhhHKKKKK....",
    "KKKKKKKKHHHHHKhhhhhhhhHK........",
    ".......KKKKKKKKKKKKKKKKK........",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
};

inline constexpr std::array<std::string_view, 16> Icon16 = {
    "................",
    "................",
    "................",
    ".............KKK",
    ".....KKKKK..KKss",
    "KK..KHHHHHKKyKgg",
    "tKKKHHKKKKhhyKgg",
    "tKcKHKhhhhhHyKgg",
    "tKcKKhHHHhhHyKgg",
    "tKcKHKhhhhhHyKgg",
    "TKcKKhHHHhhHyKgg",
    "TKcKHKhhhhhHyKKK",
    "KKKKHHKhhhHKKK..",
    "....KKKKKKKK....",
    "................",
    "................",
};
// clang-format on
