// The images that the generator draws into the resource library: each one
// named, with its resource type, id, size and drawing function. Further
// images (other types, other controls) are added to the table in
// ArtImages.cpp; the generator writes every entry and one script listing
// them.
#pragma once

#include "ArtCanvas.h"

#include <string>
#include <vector>

namespace art
{
struct CImageEntry
{
    std::string type; // resource type: "RAW" or "PNG" (each type has its writer in ArtGenerator.cpp)
    int id;
    std::string name; // file name stem
    int width;
    int height;
    std::function<void(CCanvas&)> draw;
    // "PNG" images: written with their alpha channel, or opaque without one.
    bool alpha = true;
};

// Every image, in id order within each type.
const std::vector<CImageEntry>& Images();
} // namespace art
