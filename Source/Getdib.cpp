// Bitmap import: GDI bitmaps into packed device-independent bitmaps in
// bins, packed bitmaps and pixel blocks into images.

#include "Getdib.h"

#include "BandedImage.h"
#include "Bin.h"
#include "DefaultPalettes.h"
#include "LockAccessorEx.h"
#include "WinGdi.h"
#include "WinMemory.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// The bins of the import carry this file tag and the line numbers below.
constexpr const char* kFile = "Source\\Getdib";
constexpr int kLinePaletteBin = 63;
constexpr int kLinePaletteLock = 70;
constexpr int kLinePaletteUnlock = 77;
constexpr int kLinePaletteRelease = 78;
constexpr int kLineDibBin = 120;
constexpr int kLineDibLock = 127;
constexpr int kLineFailedUnlock = 143;
constexpr int kLineFailedRelease = 144;
constexpr int kLineDibUnlock = 185;

// Room for a LOGPALETTE of 256 entries.
constexpr uint64_t kPaletteBinBytes = 1032;

int64_t PackedRowBytes(int64_t width, int bitCount)
{
    return (width * bitCount + 31) / 32 * 4;
}

// The bit count of the packed bitmap that holds a bitmap of this depth.
int PackedDepth(int bits)
{
    if (bits == 2 || bits == 3)
        return 4;
    if (bits >= 5 && bits <= 7)
        return 8;
    if (bits > 8)
        return 24;
    return bits;
}

// The header of the packed bitmap for a bitmap, and the bytes of its
// colour table.
BITMAPINFOHEADER PackedHeader(const BITMAP& bitmap, uint64_t* tableBytes)
{
    BITMAPINFOHEADER h{};
    const int n = PackedDepth(bitmap.bmPlanes * bitmap.bmBitsPixel);
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = bitmap.bmWidth;
    h.biHeight = bitmap.bmHeight;
    h.biPlanes = 1;
    h.biBitCount = WORD(n);
    h.biCompression = BI_RGB;
    h.biSizeImage = DWORD(PackedRowBytes(bitmap.bmWidth, n) * bitmap.bmHeight);
    *tableBytes = 0;
    if (n != 24)
    {
        h.biClrUsed = h.biClrImportant = DWORD(1) << n;
        *tableBytes = uint64_t(4) << n;
    }
    return h;
}

// Makes a bin, or answers false when it cannot be had.
bool TryNewBin(IBin** holder, uint64_t bytes, int line)
{
    try
    {
        NewBinFromFlags(holder, GMEM_MOVEABLE | GMEM_ZEROINIT, bytes, kFile, line);
    }
    catch (const CCoreError&)
    {
        return false;
    }
    return *holder != nullptr;
}

void* TryLockBin(IBin** holder, int line)
{
    try
    {
        return LockBinRange(holder, 0, 0, kFile, line);
    }
    catch (const CCoreError&)
    {
        return nullptr;
    }
}

// The system palette of a palette screen as a logical palette; null when
// its bin cannot be made (*failed set) or the palette cannot be created.
HPALETTE SystemPaletteCopy(HDC screen, bool* failed)
{
    IBin* bin = nullptr;
    if (!TryNewBin(&bin, kPaletteBinBytes, kLinePaletteBin))
    {
        *failed = true;
        return nullptr;
    }
    HPALETTE palette = nullptr;
    if (auto* logical = static_cast<LOGPALETTE*>(TryLockBin(&bin, kLinePaletteLock)))
    {
        GetSystemPaletteEntries(screen, 0, 256, logical->palPalEntry);
        logical->palVersion = 0x300;
        logical->palNumEntries = 256;
        palette = CreatePalette(logical);
        UnlockBinRange(&bin, 0, 0, kFile, kLinePaletteUnlock);
    }
    else
        *failed = true;
    ReleaseBin(&bin, kFile, kLinePaletteRelease);
    return palette;
}

// The number of colour-table entries that precede a packed bitmap's
// pixels for format F: biClrUsed when set, else all 2^bits for the indexed
// and 8-bit gray formats, none for the others.
int64_t TableEntries(const BITMAPINFOHEADER& dib, PixelFormat format)
{
    if (dib.biClrUsed != 0)
        return dib.biClrUsed;
    if (PixelFormat::IsIndexed(format) || format == PixelFormat::Gray8 || format == PixelFormat::GrayAlpha8)
        return int64_t(1) << PixelFormat::BitsPerChannel(format);
    return 0;
}

bool IsGrayRampTable(const BITMAPINFOHEADER& dib, const RGBQUAD* table)
{
    return (dib.biClrUsed == 0 || dib.biClrUsed == 256) &&
           std::memcmp(table, GrayRampPalette, sizeof(RGBQUAD) * 256) == 0;
}
} // namespace

CCoreResult CreateImageFromBitmap(HBITMAP bitmap, HPALETTE palette, CBandedImage* image)
{
    if (bitmap == nullptr)
        return CCoreResult::Make(CORE_INVALID);

    // The palette that indexed bitmaps are read through.
    HPALETTE created = nullptr;
    if (palette == nullptr)
    {
        HDC screen = GetDC(nullptr);
        if (GetDeviceCaps(screen, SIZEPALETTE) == 256)
        {
            bool failed = false;
            created = SystemPaletteCopy(screen, &failed);
            if (failed)
            {
                ReleaseDC(nullptr, screen);
                if (created != nullptr)
                    DeleteObject(created);
                return CCoreResult::Make(CORE_OUT_OF_MEMORY);
            }
        }
        ReleaseDC(nullptr, screen);
        palette = created != nullptr ? created : static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
    }
    const auto deleteCreated = [&]
    {
        if (created != nullptr)
            DeleteObject(created);
    };

    BITMAP info{};
    GetObject(bitmap, sizeof info, &info);
    uint64_t tableBytes = 0;
    const BITMAPINFOHEADER header = PackedHeader(info, &tableBytes);

    IBin* bin = nullptr;
    const uint64_t bytes = sizeof(BITMAPINFOHEADER) + tableBytes + header.biSizeImage;
    BYTE* block = nullptr;
    if (TryNewBin(&bin, bytes, kLineDibBin))
        block = static_cast<BYTE*>(TryLockBin(&bin, kLineDibLock));
    if (block == nullptr)
    {
        ReleaseBin(&bin, kFile, kLineFailedRelease);
        deleteCreated();
        return CCoreResult::Make(CORE_OUT_OF_MEMORY);
    }
    std::memcpy(block, &header, sizeof header);

    HDC screen = GetDC(nullptr);
    HPALETTE previous = SelectPalette(screen, palette, FALSE);
    RealizePalette(screen);
    // The whole height: a line count cut to 16 bits would leave the rows
    // of tall bitmaps unread.
    const int lines = GetDIBits(screen, bitmap, 0, UINT(std::max<LONG>(info.bmHeight, 0)),
                                block + sizeof(BITMAPINFOHEADER) + tableBytes,
                                reinterpret_cast<BITMAPINFO*>(block), DIB_RGB_COLORS);
    if (lines == 0)
    {
        UnlockBinRange(&bin, 0, 0, kFile, kLineFailedUnlock);
        ReleaseBin(&bin, kFile, kLineFailedRelease);
        if (previous != nullptr)
            SelectPalette(screen, previous, FALSE);
        ReleaseDC(nullptr, screen);
        deleteCreated();
        return CCoreResult::Make(CORE_DIB_IMPORT_FAILED);
    }
    // GetDIBits rewrites parts of the header; the colour table it wrote
    // stays.
    std::memcpy(block, &header, sizeof header);
    UnlockBinRange(&bin, 0, 0, kFile, kLineDibUnlock);
    if (previous != nullptr)
        SelectPalette(screen, previous, FALSE);
    ReleaseDC(nullptr, screen);
    deleteCreated();

    // Left unread on purpose: a failure to make the image is raised.
    CCoreResult made = image->CreateFromDibBin(&bin, PixelFormat::None);
    return CCoreResult();
}

CCoreResult CBandedImage::CreateFromDibBin(IBin** holder, PixelFormat format)
{
    if (holder == nullptr || *holder == nullptr)
        return CCoreResult::Make(CORE_INVALID);
    CCoreResult result;
    {
        CLockAccessorEx lock;
        try
        {
            lock.Lock(*holder, 0, 0, kFile, __LINE__);
        }
        catch (const CCoreError&)
        {
        }
        if (lock.GetPointer() == nullptr)
            result = CCoreResult::Make(CORE_OUT_OF_MEMORY);
        else
            result = CreateFromPackedDib(static_cast<const BITMAPINFOHEADER*>(lock.GetPointer()), format);
    }
    ReleaseBin(holder, kFile, __LINE__);
    return result;
}

CCoreResult CBandedImage::CreateFromPackedDib(const BITMAPINFOHEADER* dib, PixelFormat format)
{
    if (dib == nullptr || dib->biCompression != BI_RGB)
        return CCoreResult::Make(CORE_INVALID);
    const auto* table = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(dib) + dib->biSize);
    if (format == PixelFormat::None)
        switch (dib->biBitCount)
        {
        case 1:
            format = PixelFormat::Index1;
            break;
        case 4:
            format = PixelFormat::Index4;
            break;
        case 8:
            format = IsGrayRampTable(*dib, table) ? PixelFormat::Gray8 : PixelFormat::Index8;
            break;
        case 16:
            format = IsGrayRampTable(*dib, table) ? PixelFormat::GrayAlpha8 : PixelFormat::IndexAlpha8;
            break;
        case 24:
            format = PixelFormat::Rgb8;
            break;
        case 32:
            format = PixelFormat::Rgba8;
            break;
        default:
            return CCoreResult::Make(CORE_INVALID);
        }
    // Rows are laid out by the bitmap's own bit count; a format of another
    // pixel size would read past them.
    const int bits = PixelFormat::BitsPerPixel(format);
    if (bits == 0 || bits != dib->biBitCount)
        return CCoreResult::Make(CORE_INVALID);

    const int64_t entries = TableEntries(*dib, format);
    const BYTE* pixels = reinterpret_cast<const BYTE*>(table) + entries * int64_t(sizeof(RGBQUAD));
    int64_t width = dib->biWidth, height = dib->biHeight;
    // A bitmap without pixels stands for one pixel of zero bytes.
    const BYTE zeroRow[16] = {};
    if (width == 0 || height == 0)
    {
        width = 1;
        height = 1;
        pixels = zeroRow;
    }
    const int64_t rowBytes = PackedRowBytes(width, bits);

    CPixelBlock block;
    block.format = format;
    block.width = int32_t(width);
    if (height <= 0)
    {
        block.height = int32_t(-height);
        block.stride = int32_t(rowBytes);
        block.data = const_cast<BYTE*>(pixels);
    }
    else
    {
        block.height = int32_t(height);
        block.stride = int32_t(-rowBytes);
        block.data = const_cast<BYTE*>(pixels) + (height - 1) * rowBytes;
    }
    if (PixelFormat::IsIndexed(format))
    {
        const int64_t full = int64_t(1) << PixelFormat::BitsPerChannel(format);
        block.paletteCount = int32_t(std::min(dib->biClrUsed != 0 ? int64_t(dib->biClrUsed) : full, full));
        block.palette = table;
    }
    if (block.width <= 0 || block.height <= 0 || rowBytes > INT32_MAX)
        return CCoreResult::Make(CORE_INVALID);
    return CreateFromPixelBlock(block);
}

CCoreResult CBandedImage::CreateFromPixelBlock(const CPixelBlock& block)
{
    if (block.format == PixelFormat::None || block.format == PixelFormat::Invalid || block.width <= 0 ||
        block.height <= 0 || block.data == nullptr || block.stride == 0)
        return CCoreResult::Make(CORE_INVALID);
    const bool indexed = PixelFormat::IsIndexed(block.format);
    CCoreResult result = Create(block.width, block.height, block.format, nullptr,
                                indexed ? block.palette : nullptr, indexed ? block.paletteCount : -1);
    if (result.Failed())
        return result;
    const size_t bytes = size_t((int64_t(PixelFormat::BitsPerPixel(block.format)) * block.width + 7) / 8);
    for (int i = 0; i < block.height; ++i)
    {
        CRowLock row;
        CCoreResult locked;
        LockImageRow(this, &locked, &row, i);
        if (locked.Failed())
        {
            Destroy();
            return locked;
        }
        std::memcpy(row.Row(), block.data + int64_t(i) * block.stride, bytes);
    }
    return result;
}
