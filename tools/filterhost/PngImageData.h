// The image data of a PNG file (its IDAT stream), made on all cores.
//
// The rows are filtered as libpng filters them with its default settings
// (per row the filter whose bytes, read as signed, have the smallest sum of
// magnitudes; None, Sub, Up, Average, Paeth in that order on a tie; only
// None and Sub for a single row, None and Up for a single column) and
// compressed with zlib's run-length strategy, which costs a fraction of the
// default strategy's time for photographs and gives files of about the same
// size.
//
// The compression runs in strips of rows on the worker pool, the technique
// of parallel gzip tools: each strip is a raw deflate stream ended by a sync
// flush (the last one by the stream's end) that takes the previous strip's
// last 32 KiB as its dictionary, and the strips' Adler-32 sums are combined
// into the stream's. The result is one ordinary zlib stream. Strips are made
// a batch at a time and written out in order, so memory holds a few strips,
// never the whole filtered picture.
#pragma once

#include "PngFile.h"
#include "WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// Filters, compresses and hands out the image data of a gray or RGB image
// of 8 or 16 bits, with or without alpha (16-bit samples are stored
// most-significant byte first, as PNG stores them). False, with a one-line
// reason, when zlib fails or the sink refuses a piece.
bool WritePngImageData(const CPngImage& image, const PngImageDataSink& sink, std::string& error);

// The filter libpng chooses for one row, applied: filtered[0] takes the
// filter type and filtered[1..rowBytes] the filtered bytes. previous is the
// row above (null for the first row, which filters against zeros);
// bytesPerPixel the filter's distance, widthPixels and height the image's,
// which restrict the filters of a single column or row.
int FilterPngRow(const BYTE* row, const BYTE* previous, size_t rowBytes, int bytesPerPixel,
                 uint32_t widthPixels, uint32_t height, BYTE* filtered);
