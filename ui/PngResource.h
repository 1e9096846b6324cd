// Loading the image buttons' pictures: a "PNG" resource of the current
// resource module (the language library while it is loaded) decoded by the
// image kit into a banded image, the top row of the picture as row 0.
#pragma once

#include "WinTypes.h"

class CBandedImage;

// 0 on success; 201 when the module has no "PNG" resource of that id; 101
// when the resource does not decode, has a depth the buttons cannot show
// (an alpha channel over other than 8 or 24 bits) or an image operation
// fails. The image is changed only on success.
int LoadPngResource(UINT resourceId, CBandedImage* image);
