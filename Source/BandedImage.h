// The one image type of the imaging core.
//
// A CBandedImage holds pixels of one storage PixelFormat in horizontal bands
// of 128 rows. Each band is one memory block (kind 3) that stays locked, at
// one address, for as long as any image uses the storage, and a row table
// points at every row, so a row is reached in constant time and code may keep
// raw row pointers for as long as it holds a share of the storage. Rows are
// stored bottom-up inside each band and padded to a multiple of 128 pixels.
//
// Several images can share one storage (reference-counted arrays whose
// counts change atomically, so shares may be handed between threads), each
// looking at its own sub-rectangle of it. An image can also present its
// pixels in another format, or one channel of them as a gray image (a view):
// rows are then reached through row locks that convert a row into a buffer
// and write it back when its last lock goes.
//
// Image rows and columns are 0-based within the image; storage position =
// origin + (x, y). The bounds place the image in the coordinate space it
// shares with related images (pixel (x, y) lies at (left + x, top + y)).
//
// One image, and all images that share its storage, are used by one thread
// at a time: nothing here takes a lock.
#pragma once

#include "ColorValue.h"
#include "CoreResult.h"
#include "ImageBand.h"
#include "PixelBlock.h"
#include "PixelFormat.h"
#include "SharedArray.h"
#include "WinTypes.h"

#include <cstdint>

// How a view's rows travel between storage and the view buffer.
using ImageViewAccess = int32_t;
enum : int32_t
{
    VIEW_ACCESS_READ = 0,       // rows are converted when locked, never written back
    VIEW_ACCESS_WRITE = 1,      // locked rows start undefined and are written back on release
    VIEW_ACCESS_READ_WRITE = 2, // both (the default)
};

class CBandedImage;
struct IBin;

// Converts count pixels from `source` into `destination`. The read converter
// of a view is called with (image, view buffer, storage pixels, count), the
// write converter with (image, storage pixels, view buffer, count). The
// image supplies the palette and the channel byte offset.
using RowConverter = void (*)(const CBandedImage* image, BYTE* destination, const BYTE* source, int count);

// One converted row of a viewed image.
struct ConvertedRowSlot
{
    BYTE* buffer;   // null when the row is not locked
    int32_t offset; // byte offset of the converted span inside the storage row
    int32_t count;  // pixels in the span
    int32_t uses;   // outstanding locks
};

// A scoped lock of one image row: gives the row back (ReleaseRow) when it
// ends, if the row came from an image that keeps converted rows.
class CRowLock
{
  public:
    CRowLock() noexcept = default;
    ~CRowLock() { Release(); }
    CRowLock(const CRowLock&) = delete;
    CRowLock& operator=(const CRowLock&) = delete;
    CRowLock(CRowLock&& other) noexcept;
    CRowLock& operator=(CRowLock&& other) noexcept;

    // Gives the row back now; the lock is empty afterwards.
    void Release() noexcept;

    BYTE* Row() const noexcept { return m_row; }
    int32_t Y() const noexcept { return m_y; }
    CBandedImage* Image() const noexcept { return m_image; }

  private:
    friend class CBandedImage;

    BYTE* m_row = nullptr;
    int32_t m_y = 0;
    CBandedImage* m_image = nullptr;
};

class CBandedImage
{
  public:
    // Rows per band.
    static constexpr int kBandRows = 128;
    // Rows are padded to a multiple of this many pixels.
    static constexpr int kRowAlignment = 128;
    // Band blocks are a multiple of this many bytes.
    static constexpr int kBlockGranularity = 65536;

    // An empty image: no storage, no view, access mode 2.
    CBandedImage() noexcept = default;
    // An empty image that then shares the other's storage and view.
    CBandedImage(const CBandedImage& other);
    // Assign; a failure (no memory for the view's slots) is raised.
    CBandedImage& operator=(const CBandedImage& other);
    ~CBandedImage();

    // Writes back and frees the converted rows and the slots, then Reset.
    void Destroy();
    // Empties the image. The last image of a storage gives the storage's
    // band locks back; the last share of the band table frees the blocks.
    void Reset();

    // New storage of width x height pixels of a format 1 to 14. Indexed
    // formats take `palette` (or a default palette) with `paletteCount`
    // entries (-1: all 2^bits); with a fill colour the pixels are filled,
    // otherwise they are zero. 101 for a format outside 1..14, a size of 0
    // or less or a width whose 128-row band would reach 2^31 bytes; 102 when
    // memory runs out. A refused creation leaves the image empty.
    CCoreResult Create(int width, int height, PixelFormat format, const CColorValue* fill = nullptr,
                       const RGBQUAD* palette = nullptr, int paletteCount = -1);

    // Shares the other's storage, geometry and palette, without a view.
    CCoreResult ShareStorage(const CBandedImage& other);
    // ShareStorage, then looks at `rect` (in the other's coordinate space) of
    // it. 101, and nothing changes, when the rectangle does not lie inside
    // the other's bounds, or for 1- and 4-bit storage when its left edge is
    // not on a byte boundary of the storage.
    CCoreResult ShareSubRect(const CBandedImage& other, const RECT& rect);
    // Shares the other's storage and re-creates its view (nothing when other
    // is this image; an empty other leaves this image empty).
    CCoreResult Assign(const CBandedImage& other);
    // Takes the source's storage over without a view; the source ends empty.
    CCoreResult MoveFrom(CBandedImage& source);

    // A pointer to count pixels of row y from column x, in the view format
    // (count -1: to the end of the row). Without a view the pointer is into
    // storage and `bitPosition` is left as the caller set it; through a view
    // it is a converted buffer, given back with ReleaseRow, and
    // `bitPosition` receives 0. 110 without storage; 101 for a span outside
    // the image, for a locked row asked with another span, and for 1- and
    // 4-bit storage when the span does not start on a byte boundary; 102
    // without memory for a row buffer.
    CCoreResult LockRowSpan(BYTE** row, int y, int x, int count, int* bitPosition = nullptr);
    // LockRowSpan of the whole row.
    CCoreResult LockRow(BYTE** row, int y);
    // LockRow into a scoped lock that gives the row back when it ends.
    CCoreResult LockRow(CRowLock* lock, int y);
    // Gives one lock of a converted row back; the last one writes the row
    // back through the view. Nothing for a row outside the image, for an
    // image without converted rows or for a row that is not locked.
    void ReleaseRow(int y);
    // Writes every outstanding converted row back (whatever its use count)
    // and frees the spare buffer.
    void DropRowBuffers();
    // The storage address of the image's pixel (0, y), ignoring any view.
    // 110 without storage, 101 for y outside the image.
    CCoreResult GetStorageRow(BYTE** row, int y) const;
    // LockRowSpan returning only the pointer; a failure is raised.
    BYTE* GetRowPointer(int y, int x, int count);

    // The view's palette: the gray ramp (256) for gray8 and gray8-with-alpha
    // views, else the image's palette.
    int GetPaletteCount() const;
    const RGBQUAD* GetPalette() const;

    // The band holding pixel (x, y): {0, (origin y + y) / 128}; outside the
    // image {INT_MIN, INT_MIN} and 101.
    CCoreResult GetBandOfPoint(POINT point, BandKey* key) const;
    // The band's rows clipped to the image, in image coordinates; an
    // all-zero rectangle and 101 when the band has none of the image's rows.
    CCoreResult GetBandRect(BandKey key, RECT* rect) const;
    // The keys covering a rectangle: {first column, first row, last column +
    // 1, last row + 1}; a corner outside the image gives that corner's error.
    CCoreResult GetBandRange(const RECT& rect, RECT* keys) const;
    // Locks one band and describes the image's part of it (storage pixels;
    // views play no part). 110 without storage, 101 for a key outside the
    // band grid or a band without rows of the image.
    CCoreResult LockBand(BandKey key, CPixelBlock* block);
    // Gives one band lock back. 101 for a key outside the band grid, and for
    // a band that holds no lock beyond the storage's own.
    CCoreResult UnlockBand(BandKey key);

    // Copies the source rectangle of the source image into the destination
    // rectangle of this image row by row, converting between the view
    // formats through a row copy bound with request 2. False, and nothing
    // changes, for rectangles of different sizes or a missing source;
    // rectangles are relative to each image's top-left pixel, and a row
    // outside its image raises (CCoreError 101).
    bool CopyRect(const RECT& destRect, CBandedImage* source, const RECT& sourceRect);
    // CopyRect with (0, 0, width, height) of this image as both rectangles.
    bool CopyFrom(CBandedImage* source);

    // Sets every pixel, through the view, to the colour. 101 when the colour
    // cannot be expressed in the view format. The float views are left as
    // they are.
    CCoreResult Fill(const CColorValue& color);

    // Copies and creation from other images.
    //
    // Copies every pixel of the source into the destination; both must have
    // the same width, height and view format, neither size 0 (else 101, the
    // destination untouched). Images that present their storage copy band
    // by band; otherwise rows go through the views. Rows of 1- and 4-bit
    // images that end inside a byte keep the bits past their last pixel.
    // Copying an image onto itself changes nothing. Failing row or band
    // locks are raised.
    static CCoreResult CopyPixels(CBandedImage& destination, CBandedImage& source);
    // Copies the source rectangle of the source into the destination
    // rectangle of this image (both relative to their image's top-left
    // pixel): 101 unless both are of the same size, not empty, lie inside
    // their images and the storage formats are equal. Views play no part.
    // Rows are copied from the top down: two overlapping rectangles of one
    // storage give the source's pixels only when the destination does not
    // lie below the source.
    CCoreResult CopyRectPixels(CBandedImage& source, const RECT& sourceRect, const RECT& destinationRect);
    // Makes this image a full, independent copy of the source as it presents
    // itself (its view format, palette and bounds). Copying an image with
    // storage onto itself changes nothing. Every failure (101 for a source
    // without pixels, 102) is returned; the image is then empty or partly
    // written.
    CCoreResult CreateCopy(CBandedImage& source);
    // New storage of the given size in the model's storage format, with the
    // model's palette, bounds offset and view (re-created with `access`),
    // filled with the colour when one is given. The results of Create and
    // of re-creating the view are returned.
    CCoreResult CreateLike(int width, int height, const CBandedImage& model,
                           ImageViewAccess access = VIEW_ACCESS_READ_WRITE,
                           const CColorValue* fill = nullptr);
    // Make the image hold pixels of RGBA8, RGB8, gray8 or gray8 with alpha of
    // the given size, filled with the colour. An image already presenting
    // that format at that size is refilled in place (without a colour, with
    // transparent black for the alpha formats and black for the others);
    // otherwise new storage is created, all zero without a colour.
    CCoreResult CreateRgba8(int width, int height, const CColorValue* fill = nullptr);
    CCoreResult CreateRgb8(int width, int height, const CColorValue* fill = nullptr);
    CCoreResult CreateGray8(int width, int height, const CColorValue* fill = nullptr);
    CCoreResult CreateGrayAlpha8(int width, int height, const CColorValue* fill = nullptr);

    // Packed device-independent bitmaps, pixel blocks and drawing into
    // device contexts.
    //
    // Makes the image from the packed bitmap that the holder's bin holds
    // and releases the bin (the holder ends empty): 101 without a bin, 102
    // when the bin cannot be locked, else CreateFromPackedDib's result.
    CCoreResult CreateFromDibBin(IBin** holder, PixelFormat format = PixelFormat::None);
    // Makes the image from a packed bitmap (header, colour table, pixel
    // rows padded to 4 bytes), its top row as row 0. Format 0 takes the
    // format from the bit count: 1 and 4 bits indexed, 8 bits gray8 when
    // the table is the gray ramp else 8-bit indexed, 16 bits (an index or
    // gray byte and an alpha byte) gray8 with alpha or index with alpha
    // likewise, 24 bits RGB8, 32 bits RGBA8. The pixels follow the colour
    // table, whose length is biClrUsed when it is set. A bitmap of width or
    // height 0 gives a 1 x 1 image of zero bytes. 101 for other bit counts,
    // compressed bitmaps and a format whose pixel size is not the bit
    // count.
    CCoreResult CreateFromPackedDib(const BITMAPINFOHEADER* dib, PixelFormat format = PixelFormat::None);
    // Makes the image from the block's pixels (its palette for indexed
    // formats). 101 for format 0 or -1, a size not above 0, no pixels or a
    // zero stride; Create's failure; a row that cannot be locked destroys
    // the image and its failure is the result.
    CCoreResult CreateFromPixelBlock(const CPixelBlock& block);
    // Draws the source rectangle (image coordinates) of the storage pixels
    // into the destination rectangle of the device context (device units),
    // scaled, band by band with StretchDIBits and the raster operation; the
    // part of the source rectangle outside the image is not drawn. 110
    // without storage and for storage formats other than 1, 2, 3, 5, 7 and
    // 8; 101 for a rectangle without area.
    CCoreResult Draw(HDC dc, const RECT& destination, const RECT& source, DWORD rop);
    // Draw with SRCCOPY; a width or height of 0 stands for the image's.
    CCoreResult DrawAt(HDC dc, int x, int y, int width, int height, int sourceX, int sourceY, int sourceWidth,
                       int sourceHeight);

    // Views. SetViewFormat presents the pixels in another format (0 or the
    // storage format removes a format view); SetChannelView presents one
    // channel (-2 removes a channel view). 101 for a pair without
    // converters, for a read-only view asked with write access and for a
    // view of the other kind while one is set; 102 without memory for the
    // slots (the previous view stays).
    CCoreResult SetViewFormat(PixelFormat viewFormat, ImageViewAccess access = VIEW_ACCESS_READ_WRITE);
    CCoreResult SetChannelView(ImageChannel channel, ImageViewAccess access = VIEW_ACCESS_READ_WRITE);
    // Installs a pair of row converters: keeps those the access mode needs,
    // writes outstanding rows back through the old ones and installs fresh
    // slots. 102 without memory for the slots (the previous pair stays).
    CCoreResult SetRowConverters(RowConverter read, RowConverter write, ImageViewAccess access);
    void SetAccessMode(ImageViewAccess mode) { m_accessMode = mode; }

    // Geometry and state.
    bool HasStorage() const noexcept { return bool(m_bands); }
    PixelFormat GetFormat() const noexcept { return m_format; }
    PixelFormat GetViewFormat() const noexcept { return m_viewFormat; }
    ImageChannel GetChannelView() const noexcept { return m_channelView; }
    int GetChannelOffset() const noexcept { return m_channelOffset; }
    ImageViewAccess GetAccessMode() const noexcept { return m_accessMode; }
    bool HasRowSlots() const noexcept { return m_slots != nullptr; }
    int GetWidth() const noexcept { return m_bounds.right - m_bounds.left; }
    int GetHeight() const noexcept { return m_bounds.bottom - m_bounds.top; }
    const RECT& GetBounds() const noexcept { return m_bounds; }
    // Moves the bounds; the size stays.
    void OffsetBounds(int dx, int dy);
    int GetOriginX() const noexcept { return m_originX; }
    int GetOriginY() const noexcept { return m_originY; }
    int GetStorageWidth() const noexcept { return m_storageWidth; }
    int GetStorageHeight() const noexcept { return m_storageHeight; }
    int GetBitsPerPixel() const noexcept { return m_bitsPerPixel; }
    // The image's own palette (storage), whatever the view.
    int GetStoragePaletteCount() const noexcept { return m_paletteCount; }
    const RGBQUAD* GetStoragePalette() const noexcept { return m_palette.Get(); }
    int GetBandCount() const noexcept { return m_bandGrid.bottom; }
    const CImageBand* GetBand(int index) const;
    // The number of images sharing this storage (0 without storage).
    int GetShareCount() const noexcept { return m_rowTable.RefCount(); }

  private:
    friend class CBandPixelAccessor;

    // Installs the other's storage handles and geometry (no view).
    void TakeStorage(const CBandedImage& other);
    // Frees the slots after writing their rows back; clears converters.
    void DeleteSlots();
    // Re-creates the other's view on this image.
    CCoreResult CopyViewFrom(const CBandedImage& other);
    // True when a span starting at image column x begins on a byte of
    // storage.
    bool IsByteAligned(int64_t x) const;
    CCoreResult BandOfPoint(int64_t x, int64_t y, BandKey* key) const;
    // The shortcuts' common body: refill, or create new storage.
    CCoreResult CreateFilled(int width, int height, PixelFormat format, const CColorValue* fill,
                             const CColorValue& refill);
    bool IsKeyInGrid(BandKey key) const;

    PixelFormat m_format;
    RECT m_bandGrid{0, 0, 0, 0};
    TSharedArray<CImageBand> m_bands;
    TSharedArray<RGBQUAD> m_palette;
    int32_t m_paletteCount = 0;
    int32_t m_storageWidth = 0;
    int32_t m_storageHeight = 0;
    RowConverter m_readConverter = nullptr;
    RowConverter m_writeConverter = nullptr;
    TSharedArray<BYTE*> m_rowTable;
    RECT m_bounds{0, 0, 0, 0};
    int32_t m_originX = 0;
    int32_t m_originY = 0;
    int32_t m_bitsPerPixel = 0;
    ImageViewAccess m_accessMode = VIEW_ACCESS_READ_WRITE;
    ImageChannel m_channelView = CHANNEL_NONE;
    PixelFormat m_viewFormat;
    ConvertedRowSlot* m_slots = nullptr;
    int32_t m_channelOffset = 0;
};

// True when the image exists and holds storage.
bool IsImageCreated(const CBandedImage* image);

// Free forms of the row locks. A null result pointer leaves a failure
// unread, so it is raised; a null image gives 110.
void LockImageRowSpan(CBandedImage* image, CCoreResult* result, BYTE** row, int y, int x, int count,
                      int* bitPosition = nullptr);
void LockImageRow(CBandedImage* image, CCoreResult* result, BYTE** row, int y);
void LockImageRow(CBandedImage* image, CCoreResult* result, CRowLock* lock, int y);

// The rectangle, or (0, 0, width, height) of the image when it is null or
// empty.
RECT GetImageRectOrWhole(const CBandedImage* image, const RECT* rect);
// The rectangle intersected with (0, 0, width, height) of the image; the
// whole image rectangle for null.
RECT ClipRectToImage(const CBandedImage* image, const RECT* rect);
