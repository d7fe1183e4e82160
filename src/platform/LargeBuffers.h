#pragma once

#include <QImage>
#include <cstddef>
#include <memory>

// Buffers of several megabytes that are filled at once after they are made
// (a card's pixels, a PNG's filtered rows). Fresh memory costs the kernel one
// page fault for every 4 KB touched, which is most of the processor time of
// a short run; these buffers start on a 2 MB boundary and ask for the
// kernel's transparent huge pages (madvise), so that filling them costs one
// fault for every 2 MB. Where the kernel has no huge page to give, they are
// plain memory; their contents are the same either way.

// The size from which a buffer asks for huge pages.
constexpr std::size_t kLargeBufferBytes = std::size_t(2) << 20;

struct TLargeBufferFree {
  void operator()(unsigned char* data) const;
};
using TLargeBuffer = std::unique_ptr<unsigned char[], TLargeBufferFree>;

// `bytes` bytes, all zero; null when the memory cannot be had.
TLargeBuffer NewLargeBuffer(std::size_t bytes);

// QImage(width, height, format) with the same bytes per line, its pixels
// in such a buffer when they take kLargeBufferBytes or more. The pixels are
// not set, as with QImage's own constructor.
QImage NewLargeImage(int width, int height, QImage::Format format);

// An image whose every pixel is set right after it is made (a card's page
// colour over all of it). Its buffer is one that an image of the same size
// handed back, when one waits: a card drawn while the pictures of the cards
// before it are still being written out takes their memory again instead of
// fresh pages; a new buffer is a large buffer as above. Handed back
// buffers wait up to kReusedBufferBytes in all (a waiting buffer is worth
// its pages only while cards are drawn: more held no faster builds);
// ReleaseReusedBuffers frees them. The pixels are not set.
constexpr std::size_t kReusedBufferBytes = std::size_t(32) << 20;
QImage NewReusedImage(int width, int height, QImage::Format format);
void ReleaseReusedBuffers();

// A reused image of the size and format with every pixel set by
// QImage::fill(pixel), filled ahead on a worker thread: each call asks the
// worker to fill the next one alike while the caller draws on this one, so
// that a card drawn after a card of the same size and page colour finds its
// page colour already laid (the card loop's drawing thread sets the pace of
// a build while processors sit idle). Null when no image filled alike is
// ready (none was asked for, another was, or the worker is still at it) or
// the image is not one a buffer may wait for: the caller fills its own.
// One image at most waits filled; ReleaseReusedBuffers frees it too.
// The worker fills the next one only when two calls in a row asked alike.
QImage TakeFilledImage(int width, int height, QImage::Format format, uint pixel);
// How many images the worker has filled, and whether it has a fill asked
// for or under way (for the tests).
quint64 ImagesFilledAhead();
bool FillAheadBusy();

// Gives `to`, fresh pixels taking the place of `from`'s, what `from` holds
// beside its pixels: density, device pixel ratio, colour space and texts.
void KeepImageDetails(const QImage& from, QImage& to);
