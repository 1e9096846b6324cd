#include "PngResource.h"

#include "AfxResource.h"
#include "BandedImage.h"
#include "CxImage.h"
#include "WinModule.h"

#include <cstring>

namespace
{
// Copies `bytes` of each of the kit's stored rows, bottom-up, into the
// image's rows as its current view presents them, top-down.
bool CopyRows(CBandedImage& image, int height, size_t bytes, BYTE* (*row)(CxImage&, int), CxImage& kit)
{
    for (int i = 0; i < height; ++i)
    {
        const BYTE* source = row(kit, height - 1 - i);
        CRowLock lock;
        if (!source || image.LockRow(&lock, i).Failed())
            return false;
        std::memcpy(lock.Row(), source, bytes);
    }
    return true;
}

// Makes the image from a picture with an alpha plane: its gray or colour
// channels from the kit's rows, then its alpha channel from the plane.
bool FromAlphaPicture(CxImage& kit, CBandedImage& image)
{
    const int width = int(kit.GetWidth()), height = int(kit.GetHeight());
    const bool gray = kit.GetBpp() == 8;
    if (!gray && kit.GetBpp() != 24)
        return false;
    if ((gray ? image.CreateGrayAlpha8(width, height) : image.CreateRgba8(width, height)).Failed())
        return false;
    if (image.SetChannelView(gray ? CHANNEL_GRAY : CHANNEL_RGB, VIEW_ACCESS_WRITE).Failed())
        return false;
    bool copied = CopyRows(
        image, height, size_t(width) * (gray ? 1 : 3), [](CxImage& k, int y) { return k.GetBits(DWORD(y)); },
        kit);
    copied =
        copied && image.SetChannelView(CHANNEL_NONE).Succeeded() &&
        image.SetChannelView(CHANNEL_ALPHA, VIEW_ACCESS_WRITE).Succeeded() &&
        CopyRows(
            image, height, size_t(width), [](CxImage& k, int y) { return k.AlphaGetPointer(0, y); }, kit);
    // The view goes in every case; a failure to remove it fails the load.
    return image.SetChannelView(CHANNEL_NONE).Succeeded() && copied;
}
} // namespace

int LoadPngResource(UINT resourceId, CBandedImage* image)
{
    HINSTANCE module = AfxGetResourceHandle();
    HRSRC resource = FindResourceA(module, MAKEINTRESOURCEA(resourceId), "PNG");
    if (!resource)
        return 201;
    if (!image)
        return 101;
    CxImage kit;
    if (!kit.LoadResource(resource, CXIMAGE_FORMAT_PNG, module))
    {
        kit.Destroy();
        return 101;
    }
    // The picture is built in an image of its own and handed over whole, so
    // that a failure leaves the caller's image as it was.
    CBandedImage made;
    bool ok;
    try
    {
        ok = kit.AlphaIsValid() ? FromAlphaPicture(kit, made)
                                : made.CreateFromPackedDib(kit.GetDIB()).Succeeded();
        ok = ok && image->MoveFrom(made).Succeeded();
    }
    catch (const CCoreError&)
    {
        ok = false;
    }
    kit.Destroy();
    return ok ? 0 : 101;
}
