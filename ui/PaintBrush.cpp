#include "PaintBrush.h"

#include "BandedImage.h"
#include "Dc.h"

#include <algorithm>
#include <cmath>

namespace
{
// Chain directions, clockwise from up (y grows downward); direction k is
// the bit 1 << k, so turning k steps clockwise adds k modulo 8.
constexpr int kDirectionX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr int kDirectionY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
constexpr int kUp = 0;

int DirectionOf(int dx, int dy)
{
    for (int k = 0; k < 8; ++k)
        if (kDirectionX[k] == dx && kDirectionY[k] == dy)
            return k;
    return -1;
}

// A product of two bytes divided by 255.
inline BYTE Div255(int x)
{
    return BYTE((x + (x >> 8) + 128) >> 8);
}

// Pixel corners on the outline: of the traced pixel h or of the one before
// it, e; top-left, top-right, bottom-left, bottom-right.
enum Corner : signed char
{
    H_TL,
    H_TR,
    H_BL,
    H_BR,
    E_TL,
    E_TR,
    E_BL,
    E_BR,
    END = -1,
};

struct CornerStep
{
    Corner corners[4][5]; // per state before the step, END-terminated
    int newState;
};

// Indexed by the step's direction. States: 0 running up a left edge, 1 right
// along a top edge, 2 down a right edge, 3 left along a bottom edge.
constexpr CornerStep kCornerSteps[8] = {
    // up
    {{{H_TL, END}, {E_BR, E_BL, H_BL, H_TL, END}, {E_BL, H_BL, H_TL, END}, {H_BL, H_TL, END}}, 0},
    // up-right
    {{{H_BL, H_TL, END}, {H_TL, END}, {E_BL, E_TL, H_BL, H_TL, END}, {E_TL, H_BL, H_TL, END}}, 0},
    // right
    {{{H_TL, H_TR, END}, {H_TR, END}, {E_BL, E_TL, H_TL, H_TR, END}, {E_TL, H_TL, H_TR, END}}, 1},
    // down-right
    {{{E_TR, H_TL, H_TR, END}, {H_TL, H_TR, END}, {H_TR, END}, {E_TL, E_TR, H_TL, H_TR, END}}, 1},
    // down
    {{{E_TR, H_TR, H_BR, END}, {H_TR, H_BR, END}, {H_BR, END}, {E_TL, E_TR, H_TR, H_BR, END}}, 2},
    // down-left
    {{{E_TR, E_BR, H_TR, H_BR, END}, {E_BR, H_TR, H_BR, END}, {H_TR, H_BR, END}, {H_BR, END}}, 2},
    // left
    {{{E_TR, E_BR, H_BR, H_BL, END}, {E_BR, H_BR, H_BL, END}, {H_BR, H_BL, END}, {H_BL, END}}, 3},
    // up-left
    {{{H_BL, END}, {E_BR, E_BL, H_BR, H_BL, END}, {E_BL, H_BR, H_BL, END}, {H_BR, H_BL, END}}, 3},
};

POINT CornerPoint(Corner corner, POINT h, POINT e)
{
    const POINT p = corner >= E_TL ? e : h;
    const int c = corner % 4;
    return POINT{p.x + (c == H_TR || c == H_BR ? 1 : 0), p.y + (c == H_BL || c == H_BR ? 1 : 0)};
}

// Rounded to the nearest integer, halves away from zero.
int RoundHalfAway(double v)
{
    return int(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5));
}
} // namespace

bool BlendLayout(PixelFormat format, int* stride, int* colours)
{
    switch (format.value)
    {
    case PixelFormat::Gray8:
        *stride = 1, *colours = 1;
        return true;
    case PixelFormat::GrayAlpha8:
        *stride = 2, *colours = 1;
        return true;
    case PixelFormat::Rgb8:
        *stride = 3, *colours = 3;
        return true;
    case PixelFormat::Rgba8:
        *stride = 4, *colours = 3;
        return true;
    default:
        return false;
    }
}

CPaintBrush::~CPaintBrush()
{
    FreeBrushImage();
}

void CPaintBrush::FreeBrushImage()
{
    delete m_pBrushImage;
    m_pBrushImage = nullptr;
}

void CPaintBrush::SetBrush(int size, int hardness, int opacity)
{
    BuildMask(size, hardness, RoundHalfAway(opacity * 2.55), true);

    m_outlineBrush.DeleteObject();
    LOGBRUSH logBrush{BS_HOLLOW, 0xC0C0C0, 4};
    m_outlineBrush.CreateBrushIndirect(&logBrush);

    m_outline.clear();
    m_bOutlineClosed = false;
    if (!m_pBrushImage || !m_pBrushImage->HasStorage())
        return;
    // The first non-zero pixel, rows from the top, columns from the left.
    POINT start{-1, -1};
    for (int y = 0; y < m_pBrushImage->GetHeight() && start.x < 0; ++y)
    {
        const BYTE* row = m_pBrushImage->GetRowPointer(y, 0, -1);
        for (int x = 0; x < m_pBrushImage->GetWidth(); ++x)
            if (row[x])
            {
                start = POINT{x, y};
                break;
            }
        m_pBrushImage->ReleaseRow(y);
    }
    if (start.x < 0)
        return;
    std::vector<POINT> traced;
    // A failed trace leaves the outline of the pixels traced so far.
    TraceOutline(m_pBrushImage, start, m_nSize, m_nSize, traced);
    AddTracedCorners(traced);
}

void CPaintBrush::AddTracedCorners(const std::vector<POINT>& traced)
{
    if (traced.empty())
        return;
    AddOutlinePoint(traced[0], true);
    int state = 0;
    for (size_t n = 1; n < traced.size(); ++n)
    {
        const POINT e = traced[n - 1], h = traced[n];
        const int direction = DirectionOf(h.x - e.x, h.y - e.y);
        if (direction < 0)
            continue;
        const CornerStep& step = kCornerSteps[direction];
        for (const Corner* c = step.corners[state]; *c != END; ++c)
            AddOutlinePoint(CornerPoint(*c, h, e), false);
        state = step.newState;
    }
}

bool CPaintBrush::BuildMask(int size, int hardness, int strength, bool odd)
{
    const double O = strength, h = hardness;
    const double lo = 0.002 * O, hi = 0.02 * O;
    const double k = hi / (hi - lo);
    const double R = std::max(size * 0.5, 0.005);
    const double c = R / 100 * h;
    const double w = (R - c) * 0.5;
    const double inv = w > 0.0001 ? 1 / w : 10000;

    // When the core is smaller than a pixel the centre takes the profile's
    // average over the centre pixel.
    int t = strength;
    if (c < 0.499 && hardness < 100)
    {
        const double u = std::min(0.5, 0.5 - (0.5 - R) * h / 100);
        const double step = u / 20;
        const int n = int(c / step);
        double sum = n * O;
        for (int i = n + 1; i <= 20; ++i)
        {
            const double x = (i * step - c) * inv;
            sum += O * std::exp(-(x * x));
        }
        t = int(sum / 20 + 0.4999);
    }

    const double reach = std::ceil(R + 1.5 * w - 0.0001);
    int N = int(std::ceil(2 * (R + 1.5 * w) - 0.0001) + 0.0001);
    if ((N % 2 == 0) == odd)
        ++N;
    FreeBrushImage();
    if (N < 1)
        return false;
    m_pBrushImage = new CBandedImage;
    if (m_pBrushImage->CreateGray8(N, N).Failed())
    {
        FreeBrushImage();
        return false;
    }
    const double m = (N - 1) * 0.5;
    const int f = std::max(0, int(m - reach));
    for (int j = f; j <= (N + 1) / 2 - 1; ++j)
    {
        BYTE* row = m_pBrushImage->GetRowPointer(j, 0, -1);
        BYTE* mirror = m_pBrushImage->GetRowPointer(N - 1 - j, 0, -1);
        for (int i = f; i <= N - f - 1; ++i)
        {
            const double dy = m - j, dx = m - i;
            const double d2 = dx * dx + dy * dy;
            int value;
            if (d2 <= c * c)
                value = t;
            else if (hardness == 100)
                value = 0;
            else
            {
                const double x = (std::sqrt(d2) - c) * inv;
                double v = O * std::exp(-0.5 * x * x);
                if (v <= lo)
                    v = 0;
                else if (v < hi)
                    v = hi - (hi - v) * k;
                value = int(std::clamp(v + 0.4999, 0.0, 255.0));
            }
            row[i] = BYTE(value);
            mirror[N - 1 - i] = BYTE(value);
        }
        m_pBrushImage->ReleaseRow(N - 1 - j);
        m_pBrushImage->ReleaseRow(j);
    }
    m_nSize = N;
    return true;
}

int CPaintBrush::Apply(POINT center, CBandedImage* destination, CBandedImage* source)
{
    int stride = 0, colours = 0;
    if (!m_pBrushImage || !m_pBrushImage->HasStorage() || !destination || !source ||
        !destination->HasStorage() || !source->HasStorage() ||
        !BlendLayout(destination->GetViewFormat(), &stride, &colours) ||
        source->GetViewFormat().value != destination->GetViewFormat().value)
        return 0;
    const int half = m_nSize >> 1;
    const int width = std::min(destination->GetWidth(), source->GetWidth());
    const int height = std::min(destination->GetHeight(), source->GetHeight());
    const int x0 = std::max(0, center.x - half), x1 = std::min(width - 1, center.x + half);
    const int y0 = std::max(0, center.y - half), y1 = std::min(height - 1, center.y + half);
    if (x0 > x1)
        return 0;
    for (int y = y0; y <= y1; ++y)
    {
        const BYTE* b = m_pBrushImage->GetRowPointer(y - center.y + half, 0, -1);
        BYTE* d = destination->GetRowPointer(y, x0, x1 - x0 + 1);
        const BYTE* s = source->GetRowPointer(y, x0, x1 - x0 + 1);
        for (int x = x0; x <= x1; ++x)
        {
            const int weight = b[x - center.x + half];
            if (!weight)
                continue;
            BYTE* dp = d + (x - x0) * stride;
            const BYTE* sp = s + (x - x0) * stride;
            for (int k = 0; k < colours; ++k)
                dp[k] = Div255(sp[k] * weight + dp[k] * (255 - weight));
        }
        source->ReleaseRow(y);
        destination->ReleaseRow(y);
        m_pBrushImage->ReleaseRow(y - center.y + half);
    }
    return 0;
}

void CPaintBrush::DrawOutline(CDC* dc, POINT center, double zoom)
{
    if (!dc || m_outline.empty())
        return;
    CBrush* previousBrush = dc->SelectObject(&m_outlineBrush);
    const int previousMode = dc->SetROP2(R2_NOT);
    const int half = int(m_nSize * zoom) / 2;
    auto map = [&](POINT p) {
        return POINT{center.x + int(p.x * zoom) - half, center.y + int(p.y * zoom) - half};
    };
    dc->MoveTo(map(m_outline[0]));
    for (size_t n = 1; n < m_outline.size(); ++n)
        dc->LineTo(map(m_outline[n]));
    if (previousBrush)
        dc->SelectObject(previousBrush);
    dc->SetROP2(previousMode);
}

void CPaintBrush::AddOutlinePoint(POINT point, bool first)
{
    if (first)
    {
        m_outline.clear();
        m_outline.push_back(point);
        m_bOutlineClosed = false;
        return;
    }
    if (m_bOutlineClosed)
        return;
    const size_t n = m_outline.size();
    if (n >= 2 && m_outline[n - 2].x == m_outline[n - 1].x && m_outline[n - 1].x == point.x)
        m_outline[n - 1].y = point.y; // the vertical run grows
    else if (n >= 2 && m_outline[n - 2].y == m_outline[n - 1].y && m_outline[n - 1].y == point.y)
        m_outline[n - 1].x = point.x; // the horizontal run grows
    else
        m_outline.push_back(point);
    m_bOutlineClosed = !m_outline.empty() && point.x == m_outline[0].x && point.y == m_outline[0].y;
}

int CPaintBrush::TraceOutline(CBandedImage* image, POINT start, int width, int height,
                              std::vector<POINT>& points)
{
    if (!image || image->GetViewFormat().value != PixelFormat::Gray8)
        return kTraceNotGray8;
    if (!image->HasStorage())
        return 101;
    width = std::min(width, image->GetWidth());
    height = std::min(height, image->GetHeight());
    auto set = [&](int x, int y)
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return false;
        const BYTE value = *image->GetRowPointer(y, x, 1);
        image->ReleaseRow(y);
        return value != 0;
    };
    if (!set(start.x, start.y))
        return 101;
    POINT p = start;
    while (set(p.x, p.y - 1))
        --p.y;
    int d = (kUp + 3) % 8; // down-right

    // The next boundary pixel: the seven neighbours clockwise after the
    // opposite of the last step.
    auto next = [&]()
    {
        for (int k = 5; k <= 11; ++k)
        {
            const int candidate = (d + k) % 8;
            const int x = p.x + kDirectionX[candidate], y = p.y + kDirectionY[candidate];
            if (set(x, y))
            {
                p = POINT{x, y};
                d = candidate;
                return true;
            }
        }
        return false;
    };
    if (next())
    {
        points.push_back(p);
        const POINT p1 = p;
        const int d1 = d;
        // A closed boundary comes back to its first step within one visit of
        // every pixel from each of the 8 directions.
        const long long limit = 8LL * width * height + 8;
        for (long long steps = 0;; ++steps)
        {
            if (steps > limit || !next())
                return 101;
            points.push_back(p);
            if (p.x == p1.x && p.y == p1.y && d == d1)
                break;
        }
    }
    return points.size() >= 5 ? 0 : 101;
}
