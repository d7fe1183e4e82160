#pragma once

#include <QByteArray>
#include <QImage>

// The JPEG bytes Qt's image writer makes of a 32-bit RGB image (RGB32,
// ARGB32 or ARGB32_Premultiplied, alpha left out) at `quality`, encoded
// straight from the pixels by libjpeg-turbo: the same density, comments,
// colour profile, tables and scans. Empty for other formats, a picture a
// JPEG cannot hold, or a failed encoding. Safe on any thread.
QByteArray EncodeRgb32Jpeg(const QImage& image, int quality);
