#include "ViewTestSupport.h"

#include "WinPaint.h"
#include "WinWindow.h"
#include "XvfbServer.h"

#include <png.h>

#include <cstdio>
#include <vector>

CViewWindow::CViewWindow(CRuntimeClass* viewClass, VImageViewHost* host, int width, int height,
                         VImageViewEvent* listener)
{
    m_frame.CreateEx(0, nullptr, "view test", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr, nullptr);
    m_view = dynamic_cast<CImageView*>(viewClass->CreateObject());
    if (!m_view)
        return;
    CCreateContext context;
    context.m_pNewViewClass = viewClass;
    if (!m_view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, width, height}, &m_frame, 3002,
                        &context))
    {
        delete m_view;
        m_view = nullptr;
        return;
    }
    m_view->SetHost(host);
    m_view->SetListener(listener);
    m_view->ShowWindow(SW_SHOW);
    m_view->OnInitialUpdate();
}

CViewWindow::~CViewWindow()
{
    // The view object goes with its window.
    m_frame.DestroyWindow();
}

COLORREF CViewWindow::Pixel(int x, int y)
{
    platform::PaintPendingWindows();
    COLORREF c = 0xFFFFFFFF;
    platform::ReadSurfacePixel(m_frame.m_hWnd, x, y, &c);
    return c;
}

bool CViewWindow::Save(const std::string& name)
{
    platform::PaintPendingWindows();
    RECT r;
    if (!GetWindowRect(m_frame.m_hWnd, &r))
        return false;
    const int w = r.right - r.left, h = r.bottom - r.top;
    std::vector<png_byte> rgb(size_t(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            COLORREF c = 0;
            platform::ReadSurfacePixel(m_frame.m_hWnd, x, y, &c);
            png_byte* p = &rgb[(size_t(y) * w + x) * 3];
            p[0] = GetRValue(c), p[1] = GetGValue(c), p[2] = GetBValue(c);
        }
    FILE* file = std::fopen(testsupport::ArtefactPath(name).c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = png && info && !setjmp(png_jmpbuf(png));
    if (ok)
    {
        png_init_io(png, file);
        png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < h; ++y)
            png_write_row(png, &rgb[size_t(y) * w * 3]);
        png_write_end(png, nullptr);
    }
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0 && ok;
}

void PutPixel(CBandedImage& image, int x, int y, BYTE b, BYTE g, BYTE r, BYTE a)
{
    BYTE* p = image.GetRowPointer(y, x, 1);
    p[0] = b, p[1] = g, p[2] = r;
    if (image.GetViewFormat().value == PixelFormat::Rgba8)
        p[3] = a;
    image.ReleaseRow(y);
}

void FillPixels(CBandedImage& image, BYTE b, BYTE g, BYTE r, BYTE a)
{
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            PutPixel(image, x, y, b, g, r, a);
}
