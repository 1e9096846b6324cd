// Where the DejaVu faces are: the files of Debian's fonts-dejavu-core, which
// the stand-in GDI realises every logical font with (and which the tests of
// the text drawing read directly).
#pragma once

namespace gdi
{
inline constexpr const char* kDejaVuSansFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* kDejaVuSansBoldFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// The file of DejaVu Sans, or of DejaVu Sans Bold.
inline const char* DejaVuSansFacePath(bool bold)
{
    return bold ? kDejaVuSansBoldFace : kDejaVuSansFace;
}
} // namespace gdi
