// The images of a filter run as the dialogs and the command see them.
#pragma once

class CBandedImage;

// Owner of a run's three images: the working image, the selection mask and
// the unchanged copy of the working image as it was read. All three have
// the same size; the mask may hold no image.
class VImageViewHost
{
  public:
    // The working image; after a run it holds the result.
    virtual CBandedImage* GetImage() = 0;
    // The selection mask (gray8, 0 = not selected); holds no image when the
    // whole working image is processed.
    virtual CBandedImage* GetMask() = 0;
    // The unchanged copy of the working image.
    virtual CBandedImage* GetBefore() = 0;
    virtual ~VImageViewHost() = default;

    // The unchanged copy, under the name the view code uses for it.
    CBandedImage* GetOriginal() { return GetBefore(); }
};
