// Reading the glyphs and pictures, which are Windows bitmaps.
#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QString>

// Reads a bitmap (BMP) file or resource; a null image when there is none. Naming the
// format keeps the toolkit from loading every image plugin to ask whether it knows the file;
// an uncompressed bitmap stored as it is in the resources is read in place.
QImage LoadBitmap(const QString& path);

// An uncompressed bitmap from the bytes of its file: 24 bits, or a palette of 1, 4 or 8 bits a
// pixel. A null image for any other file, and for one that ends before its pixels do.
QImage UncompressedBitmap(QByteArrayView file);
