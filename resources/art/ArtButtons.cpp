#include "ArtButtons.h"

#include <cmath>

namespace art
{
namespace
{
const Rgba kInk{51, 51, 51, 255};
const Rgba kAccent{46, 120, 196, 255};
const Rgba kGreen{72, 150, 64, 255};
const Rgba kRed{190, 60, 50, 255};

// A pill-shaped caption plate for OK, Cancel and help; pressed plates are
// darker and lit from below.
void Plate(CCanvas& c, Rgba top, Rgba bottom, bool pressed)
{
    const double w = c.Width(), h = c.Height();
    c.Draw(RoundRect(0.5, 0.5, w - 0.5, h - 0.5, h / 2 - 1), {120, 120, 120, 255});
    c.Draw(RoundRect(1.5, 1.5, w - 1.5, h - 1.5, h / 2 - 2),
           pressed ? VerticalGradient(bottom, top, 1, h - 1) : VerticalGradient(top, bottom, 1, h - 1));
}

// A small disc with a symbol at the plate's left, so the caption reads
// beside it.
void PlateSymbol(CCanvas& c, Rgba colour, int kind)
{
    const double cy = c.Height() / 2.0, cx = cy + 2;
    c.Draw(Circle(cx, cy, cy - 5), colour);
    const Rgba white{255, 255, 255, 255};
    if (kind == 0)
        c.Draw(Stroke({{cx - 4, cy}, {cx - 1, cy + 3}, {cx + 4, cy - 3}}, 1.8), white);
    else if (kind == 1)
    {
        c.Draw(Stroke({{cx - 3, cy - 3}, {cx + 3, cy + 3}}, 1.8), white);
        c.Draw(Stroke({{cx + 3, cy - 3}, {cx - 3, cy + 3}}, 1.8), white);
    }
    else
    {
        c.Draw(Stroke({{cx - 2.5, cy - 2.5},
                       {cx - 1, cy - 4},
                       {cx + 1.5, cy - 4},
                       {cx + 2.8, cy - 2.5},
                       {cx + 2.5, cy - 1},
                       {cx, cy + 0.5},
                       {cx, cy + 1.5}},
                      1.6),
               white);
        c.Draw(Circle(cx, cy + 3.6, 1.0), white);
    }
}

void PlateButton(CCanvas& c, Rgba colour, int kind, bool pressed)
{
    Plate(c, pressed ? Rgba{205, 210, 216, 255} : Rgba{250, 251, 252, 255},
          pressed ? Rgba{170, 176, 184, 255} : Rgba{214, 219, 226, 255}, pressed);
    PlateSymbol(c, colour, kind);
}

// A floppy-like save mark and a cross for the preset buttons, a gear for the
// preferences.
void SavePreset(CCanvas& c)
{
    c.Draw(RoundRect(2, 2, 18, 18, 2), kAccent);
    c.Draw(RoundRect(5, 2.5, 15, 8, 0.5), {240, 244, 250, 255});
    c.Draw(RoundRect(5, 11, 15, 17, 0.5), {255, 255, 255, 255});
}

void DeletePreset(CCanvas& c)
{
    c.Draw(Stroke({{5, 5}, {15, 15}}, 2.6), kRed);
    c.Draw(Stroke({{15, 5}, {5, 15}}, 2.6), kRed);
}

void Gear(CCanvas& c)
{
    const double cx = c.Width() / 2.0, cy = c.Height() / 2.0;
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i < 32; ++i)
    {
        const double a = i * M_PI / 16;
        const double r = (i / 2) % 2 ? 6.0 : 8.5;
        points.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    c.Draw(Minus(Polygon(points), Circle(cx, cy, 2.8)), {90, 96, 104, 255});
}

void Magnifier(CCanvas& c)
{
    c.Draw(Minus(Circle(10, 10, 7), Circle(10, 10, 4.8)), kInk);
    c.Draw(Circle(10, 10, 4.8), {210, 230, 250, 160});
    c.Draw(Stroke({{15, 15}, {21, 21}}, 3.2), kInk);
}

void Hand(CCanvas& c)
{
    const Rgba skin{245, 222, 196, 255};
    c.Draw(RoundRect(6, 10, 19, 22, 4), skin);
    for (int i = 0; i < 4; ++i)
        c.Draw(RoundRect(6.5 + i * 3.2, 3 + (i % 3 == 0 ? 2 : 0), 9.2 + i * 3.2, 14, 1.3), skin);
    c.Draw(RoundRect(2.5, 11, 8, 14, 1.4), skin);
    c.Draw(Minus(RoundRect(5.5, 9.5, 19.5, 22.5, 4.5), RoundRect(6.5, 10.5, 18.5, 21.5, 3.5)), kInk);
}

void Brush(CCanvas& c)
{
    c.Draw(Stroke({{20, 3}, {11, 13}}, 3), {140, 90, 50, 255});
    c.Draw(RoundRect(8, 12, 13, 16, 1), {170, 170, 170, 255});
    c.Draw(Polygon({{8, 15}, {13, 15}, {9, 21}, {4, 22}}), kAccent);
}

void Navigator(CCanvas& c)
{
    c.Draw(Minus(RoundRect(2, 2, 20, 16, 1.5), RoundRect(3.5, 3.5, 18.5, 14.5, 0.5)), kInk);
    c.Draw(Minus(RoundRect(7, 6, 14, 12, 0.5), RoundRect(8, 7, 13, 11, 0)), kRed);
}

void ResetMask(CCanvas& c)
{
    std::vector<std::pair<double, double>> arc;
    for (int i = 0; i <= 20; ++i)
    {
        const double a = M_PI * 0.25 + i * M_PI * 1.5 / 20;
        arc.push_back({11 + 6.5 * std::cos(a), 11 - 6.5 * std::sin(a)});
    }
    c.Draw(Stroke(arc, 2.2), kGreen);
    c.Draw(Polygon({{14, 2.5}, {18.5, 7.5}, {12, 8.5}}), kGreen);
}

// The preference pages' Default button: a plate wide enough for its
// caption, with a small back arrow at its right end.
void DefaultButton(CCanvas& c)
{
    Plate(c, {250, 251, 252, 255}, {214, 219, 226, 255}, false);
    const double x = c.Width() - 12;
    c.Draw(Polygon({{x - 1, 11}, {x + 5, 6}, {x + 5, 16}}), kAccent);
}

// The picture link's logo: a lens over a mountain line; the opaque variant
// stands on a white tile.
void Logo(CCanvas& c, bool opaque)
{
    const double w = c.Width(), h = c.Height();
    if (opaque)
        c.Draw(RoundRect(0, 0, w, h, 0), {255, 255, 255, 255});
    c.Draw(Circle(h / 2, h / 2, h / 2 - 2), VerticalGradient(kAccent, {20, 60, 120, 255}, 2, h - 2));
    c.Draw(Polygon({{6, h - 10}, {14, h - 22}, {20, h - 14}, {26, h - 24}, {h - 4, h - 10}}),
           {255, 255, 255, 220});
    for (int i = 0; i < 3; ++i)
        c.Draw(RoundRect(h + 4, 10 + i * 10, w - 6 - i * 12, 16 + i * 10, 3), kInk);
}
} // namespace

void AddButtonImages(std::vector<CImageEntry>& images)
{
    auto add = [&](int id, const char* name, int w, int h, std::function<void(CCanvas&)> draw,
                   bool alpha = true) {
        images.push_back({"PNG", id, name, w, h, std::move(draw), alpha});
    };
    add(150, "navigator_button", 22, 18, Navigator);
    add(3345, "default_button", 110, 22, DefaultButton);
    add(3359, "delete_preset", 20, 20, DeletePreset);
    add(3401, "save_preset", 20, 20, SavePreset);
    add(3402, "preferences", 20, 20, Gear);
    add(3550, "reset_mask", 22, 22, ResetMask);
    // Wide enough that the button's centred caption ("Cancel" at the image
    // button's caption font) clears the symbol at the plate's left end.
    add(3602, "ok", 136, 30, [](CCanvas& c) { PlateButton(c, kGreen, 0, false); });
    add(3603, "ok_pressed", 136, 30, [](CCanvas& c) { PlateButton(c, kGreen, 0, true); });
    add(3604, "cancel", 136, 30, [](CCanvas& c) { PlateButton(c, kRed, 1, false); });
    add(3605, "cancel_pressed", 136, 30, [](CCanvas& c) { PlateButton(c, kRed, 1, true); });
    add(3606, "help", 136, 30, [](CCanvas& c) { PlateButton(c, kAccent, 2, false); });
    add(3607, "help_pressed", 136, 30, [](CCanvas& c) { PlateButton(c, kAccent, 2, true); });
    add(3608, "tool_zoom", 24, 24, Magnifier);
    add(3609, "tool_hand", 24, 24, Hand);
    add(3610, "tool_mask_brush", 24, 24, Brush);
    add(3620, "logo", 120, 48, [](CCanvas& c) { Logo(c, false); });
    add(
        3621, "logo_opaque", 120, 48, [](CCanvas& c) { Logo(c, true); }, false);
}
} // namespace art
