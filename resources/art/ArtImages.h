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
    std::string type; // resource type: "RAW" (more types get their writer in ArtGenerator.cpp)
    int id;
    std::string name; // file name stem
    int width;
    int height;
    std::function<void(CCanvas&)> draw;
};

// Every image, in id order within each type.
const std::vector<CImageEntry>& Images();
} // namespace art
