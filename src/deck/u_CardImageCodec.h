#pragma once

#include <QByteArray>
#include <QImage>

// The bytes a card store keeps for one card image: a small header (size,
// pixel format, resolution, colour table) and the pixel rows, packed without
// padding and compressed with zstd at level 1.
//
// Why zstd 1: a 744 x 1039 card is 3 MB of ARGB, so 1,000 raw cards would
// not fit in memory. Measured on card-like content (frames, fills, gradients,
// antialiased text), one card takes about 0.6 ms to compress and 0.2 ms to
// expand to some 35 KB; zlib at level 1 takes 5.4 ms and 1.9 ms for 110 KB,
// too slow to store and read a card within a few milliseconds.
//
// The image comes back in the pixel format it was stored in, pixel for pixel.

// Empty bytes for a null image (a row without a picture), and for an image
// beyond 65536 pixels a side or 1 GiB of pixel data, which no card reaches.
QByteArray EncodeCardImage(const QImage& image);
// A null image for empty bytes and for bytes that are not a card image
// (damaged or foreign data never crash the reader).
QImage DecodeCardImage(const QByteArray& bytes);
// Cheap test of the header and the compressed frame's declared size, without
// expanding the pixels: used to reject damaged store files early.
bool IsCardImageData(const QByteArray& bytes);
