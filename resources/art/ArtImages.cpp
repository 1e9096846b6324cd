// The skins of the skinned controls ("RAW" images): slider track pieces and
// thumbs, curve-preview backgrounds, check boxes and check marks, each in a
// normal and a hot look (and a pressed one for the check box).
#include "ArtImages.h"

#include "ArtButtons.h"

namespace art
{
namespace
{
struct CLook
{
    Rgba border;
    Rgba fillTop;
    Rgba fillBottom;
};

const CLook kTrackNormal = {{128, 128, 128, 255}, {196, 196, 196, 255}, {236, 236, 236, 255}};
const CLook kTrackHot = {{0, 102, 204, 255}, {160, 200, 240, 255}, {214, 232, 250, 255}};
const CLook kThumbNormal = {{92, 92, 92, 255}, {252, 252, 252, 255}, {200, 200, 200, 255}};
const CLook kThumbHot = {{0, 90, 190, 255}, {236, 246, 255, 255}, {128, 184, 240, 255}};
const CLook kBoxNormal = {{112, 112, 112, 255}, {255, 255, 255, 255}, {230, 230, 230, 255}};
const CLook kBoxHot = {{0, 120, 215, 255}, {242, 249, 255, 255}, {200, 226, 248, 255}};
const CLook kBoxPressed = {{0, 84, 153, 255}, {196, 222, 246, 255}, {150, 194, 234, 255}};

// A piece of the slider's groove, the track's reference line at row 5: the
// groove spans rows 3 to 8; left and right give where its rounded ends lie
// (beyond the image for a piece that continues).
void TrackPiece(CCanvas& c, double left, double right, const CLook& look)
{
    c.Draw(RoundRect(left, 3.0, right, 8.0, 2.5), look.border);
    c.Draw(RoundRect(left + 1, 4.0, right - 1, 7.0, 1.5),
           VerticalGradient(look.fillTop, look.fillBottom, 4.0, 7.0));
    // A soft light line below the groove, so it reads as sunk into the face.
    c.Draw(RoundRect(left + 1, 8.0, right - 1, 9.0, 0.5), Rgba{255, 255, 255, 255}, 0.5f);
}

// The thumb: a pointer hanging from the track, its tip over column 6 (the
// value's column), its body 11 pixels wide.
void Thumb(CCanvas& c, const CLook& look)
{
    const std::vector<std::pair<double, double>> outer = {{6.5, 0.3}, {12, 5}, {12, 12}, {1, 12}, {1, 5}};
    const std::vector<std::pair<double, double>> inner = {{6.5, 1.8}, {11, 5.6}, {11, 11}, {2, 11}, {2, 5.6}};
    c.Draw(Translate(Polygon(outer), 0.6, 0.6), Rgba{0, 0, 0, 255}, 0.25f); // soft shadow
    c.Draw(Polygon(outer), look.border);
    c.Draw(Polygon(inner), VerticalGradient(look.fillTop, look.fillBottom, 2.0, 11.0));
}

void CurveBackground(CCanvas& c, Rgba border, Rgba top, Rgba bottom)
{
    c.Draw(RoundRect(0, 0, 48, 48, 4), border);
    c.Draw(RoundRect(1, 1, 47, 47, 3), VerticalGradient(top, bottom, 1, 47));
}

void Box(CCanvas& c, const CLook& look)
{
    c.Draw(RoundRect(0.5, 0.5, 15.5, 15.5, 2.5), look.border);
    c.Draw(RoundRect(1.5, 1.5, 14.5, 14.5, 1.5), VerticalGradient(look.fillTop, look.fillBottom, 1.5, 14.5));
}

void Mark(CCanvas& c, Rgba colour)
{
    c.Draw(Stroke({{1.8, 5.6}, {4.3, 8.2}, {9.3, 2.4}}, 2.1), colour);
}

std::vector<CImageEntry> Build()
{
    std::vector<CImageEntry> images;
    auto add = [&](int id, const char* name, int w, int h, std::function<void(CCanvas&)> draw) {
        images.push_back({"RAW", id, name, w, h, std::move(draw)});
    };
    // Slider track: left end (the track starts at column 1), tiled middle,
    // right end (the track ends 2 columns before the edge); normal, then hot.
    add(729, "slider_track_left", 15, 15, [](CCanvas& c) { TrackPiece(c, 1, 30, kTrackNormal); });
    add(730, "slider_track_middle", 15, 15, [](CCanvas& c) { TrackPiece(c, -15, 30, kTrackNormal); });
    add(731, "slider_track_right", 15, 15, [](CCanvas& c) { TrackPiece(c, -15, 13, kTrackNormal); });
    add(732, "slider_track_left_hot", 15, 15, [](CCanvas& c) { TrackPiece(c, 1, 30, kTrackHot); });
    add(733, "slider_track_middle_hot", 15, 15, [](CCanvas& c) { TrackPiece(c, -15, 30, kTrackHot); });
    add(734, "slider_track_right_hot", 15, 15, [](CCanvas& c) { TrackPiece(c, -15, 13, kTrackHot); });
    add(735, "slider_thumb", 13, 13, [](CCanvas& c) { Thumb(c, kThumbNormal); });
    add(736, "slider_thumb_hot", 13, 13, [](CCanvas& c) { Thumb(c, kThumbHot); });
    // Curve preview backgrounds: 738 is the one drawn, 737 a highlighted
    // variant that the skin loads beside it.
    add(737, "curve_background_hot", 48, 48,
        [](CCanvas& c) {
            CurveBackground(c, {0, 102, 204, 255}, {250, 252, 255, 255}, {222, 236, 250, 255});
        });
    add(738, "curve_background", 48, 48,
        [](CCanvas& c) {
            CurveBackground(c, {150, 150, 150, 255}, {255, 255, 255, 255}, {236, 240, 244, 255});
        });
    // Check box: boxes normal, hot, pressed; then the check marks.
    add(739, "checkbox_box", 16, 16, [](CCanvas& c) { Box(c, kBoxNormal); });
    add(740, "checkbox_box_hot", 16, 16, [](CCanvas& c) { Box(c, kBoxHot); });
    add(741, "checkbox_box_pressed", 16, 16, [](CCanvas& c) { Box(c, kBoxPressed); });
    add(742, "checkbox_mark", 11, 11, [](CCanvas& c) { Mark(c, {40, 40, 40, 255}); });
    add(743, "checkbox_mark_hot", 11, 11, [](CCanvas& c) { Mark(c, {0, 84, 153, 255}); });
    add(744, "checkbox_mark_pressed", 11, 11, [](CCanvas& c) { Mark(c, {0, 48, 96, 255}); });
    AddButtonImages(images);
    return images;
}
} // namespace

const std::vector<CImageEntry>& Images()
{
    static const std::vector<CImageEntry> images = Build();
    return images;
}
} // namespace art
