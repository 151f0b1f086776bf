// The file writers: each writes one image file, its folders too, and stops the run if it cannot.
#pragma once

#include <filesystem>
#include <span>

#include "tools/assetgen/PixelArt.h"

class QImage;

// A 16-colour bitmap in the shared palette; '.' is the art's background.
void WriteIndexedBmp(const std::filesystem::path& path, const PixelArt& art);
// A 24-bit bitmap of an image.
void WriteTrueColourBmp(const std::filesystem::path& path, const QImage& image);
// A 16-colour icon of several sizes; '.' is transparent through the icon's mask.
void WriteIcon(const std::filesystem::path& path, std::span<const PixelArt> images);
// Nearest-neighbour enlargement by a whole factor keeps the pixel art crisp at the larger theme sizes.
void WriteIconPng(const std::filesystem::path& path, const PixelArt& art, int factor);
