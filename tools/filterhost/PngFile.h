// PNG files as the stand-in host opens and saves them: the shared reading
// and writing (PngImage.h), and saving a document through COutputFile.
#pragma once

#include "PngImage.h"

// Writes the image to a file as COutputFile does ("-": standard output):
// a failed write leaves the target as it was and no partial file behind.
bool WritePng(const std::string& path, const CPngImage& image, std::string& error);
