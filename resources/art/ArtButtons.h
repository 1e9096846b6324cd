// The "PNG" pictures of the image buttons and of the picture link, drawn by
// the generator beside the skins: preset and preferences buttons, OK, Cancel
// and help (normal and pressed), the three tools, the panel's navigator and
// reset-mask buttons, the pages' Default button, and a logo with and without
// alpha.
#pragma once

#include "ArtImages.h"

namespace art
{
void AddButtonImages(std::vector<CImageEntry>& images);
} // namespace art
