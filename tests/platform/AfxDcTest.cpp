#include "Dc.h"
#include "GdiObject.h"

#include "GdiTestSurface.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
COLORREF Read(const CGdiTestSurface& s, int x, int y)
{
    return RGB(s.At(x, y)[2], s.At(x, y)[1], s.At(x, y)[0]);
}

TEST(AfxDcTest, SelectingObjectsAnswersThePreviousOnesAsObjects)
{
    CGdiTestSurface surface(16, 16, 255);
    CDC* dc = CDC::FromHandle(surface.dc);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(dc->GetSafeHdc(), surface.dc);
    EXPECT_EQ(CDC::FromHandle(surface.dc), dc); // the same temporary

    CPen pen(PS_SOLID, 1, RGB(255, 0, 0));
    CBrush brush(RGB(0, 0, 255));
    CPen* oldPen = dc->SelectObject(&pen);
    CBrush* oldBrush = dc->SelectObject(&brush);
    ASSERT_NE(oldPen, nullptr);
    EXPECT_EQ(oldPen->m_hObject, GetStockObject(BLACK_PEN));
    EXPECT_EQ(oldBrush->m_hObject, GetStockObject(WHITE_BRUSH));
    dc->Rectangle(2, 2, 6, 6);
    EXPECT_EQ(Read(surface, 2, 2), RGB(255, 0, 0));
    EXPECT_EQ(Read(surface, 3, 3), RGB(0, 0, 255));
    // The owner of a selected handle is the object itself.
    EXPECT_EQ(dc->SelectObject(oldPen), &pen);
    EXPECT_EQ(dc->SelectObject(oldBrush), &brush);
    CGdiObject* previous = dc->SelectStockObject(NULL_BRUSH);
    EXPECT_EQ(previous->m_hObject, GetStockObject(WHITE_BRUSH));
    dc->SelectObject(previous);
    CDC::DeleteTempMap();
    CGdiObject::DeleteTempMap();
}

TEST(AfxDcTest, ObjectsDeleteTheirHandlesAndDetachKeepsThem)
{
    HGDIOBJ kept;
    HGDIOBJ deleted;
    {
        CBrush a(RGB(1, 2, 3));
        CBrush b(RGB(4, 5, 6));
        deleted = a.m_hObject;
        kept = b.Detach();
        EXPECT_EQ(b.m_hObject, nullptr);
        EXPECT_EQ(GetObjectType(deleted), DWORD(OBJ_BRUSH));
    }
    EXPECT_EQ(GetObjectType(deleted), 0u);
    EXPECT_EQ(GetObjectType(kept), DWORD(OBJ_BRUSH));
    EXPECT_TRUE(DeleteObject(kept));
    // A system colour brush is a stock object: the object lets it be.
    {
        CBrush face;
        ASSERT_TRUE(face.CreateSysColorBrush(COLOR_BTNFACE));
    }
    EXPECT_EQ(GetObjectType(GetSysColorBrush(COLOR_BTNFACE)), DWORD(OBJ_BRUSH));
    CFont font;
    ASSERT_TRUE(font.CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_STRING_PRECIS,
                                CLIP_STROKE_PRECIS, DRAFT_QUALITY, VARIABLE_PITCH | FF_SWISS, "Verdana"));
    EXPECT_FALSE(font.CreateFontIndirect(nullptr)); // already made
    LOGFONTA lf;
    ASSERT_EQ(font.GetLogFont(&lf), int(sizeof lf));
    EXPECT_EQ(lf.lfHeight, -11);
    EXPECT_EQ(CFont::FromHandle(font), &font);
}

TEST(AfxDcTest, MemoryContextsBitmapsAndTransfers)
{
    CGdiTestSurface screen(20, 10, 255);
    CDC* target = CDC::FromHandle(screen.dc);
    CDC memory;
    ASSERT_TRUE(memory.CreateCompatibleDC(target));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(target, 6, 4));
    BITMAP info;
    ASSERT_EQ(bitmap.GetBitmap(&info), int(sizeof info));
    EXPECT_EQ(info.bmBitsPixel, 32);
    CBitmap* old = memory.SelectObject(&bitmap);
    ASSERT_NE(old, nullptr);
    memory.FillSolidRect(0, 0, 6, 4, RGB(0, 128, 0));
    memory.Draw3dRect(CRect(0, 0, 6, 4), RGB(255, 255, 255), RGB(0, 0, 0));
    // The viewport origin moves where the copy lands.
    const CPoint before = target->SetViewportOrg(2, 1);
    EXPECT_EQ(before, CPoint(0, 0));
    ASSERT_TRUE(target->BitBlt(0, 0, 6, 4, &memory, 0, 0, SRCCOPY));
    EXPECT_EQ(target->GetViewportOrg(), CPoint(2, 1));
    EXPECT_EQ(Read(screen, 2, 1), RGB(255, 255, 255)); // top-left of the frame
    EXPECT_EQ(Read(screen, 7, 4), RGB(0, 0, 0));       // bottom-right
    EXPECT_EQ(Read(screen, 7, 1), RGB(0, 0, 0));       // the right edge is the dark one
    EXPECT_EQ(Read(screen, 4, 2), RGB(0, 128, 0));
    EXPECT_EQ(Read(screen, 8, 1), RGB(255, 255, 255)); // beyond the copy
    memory.SelectObject(old);
    target->SetViewportOrg(0, 0);
    // Text through the object measures as the platform does.
    CFont font;
    font.CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, FF_SWISS, "Verdana");
    CFont* oldFont = target->SelectObject(&font);
    SIZE direct;
    GetTextExtentPoint32A(screen.dc, "Radius", 6, &direct);
    EXPECT_EQ(target->GetTextExtent(CString("Radius")), CSize(direct));
    target->SelectObject(oldFont);
    CDC::DeleteTempMap();
    CGdiObject::DeleteTempMap();
}

TEST(AfxDcTest, ClientContextOfNoWindowIsTheScreensAndIsReleased)
{
    HDC handle;
    {
        CClientDC dc(nullptr);
        handle = dc.m_hDC;
        ASSERT_NE(handle, nullptr);
        EXPECT_EQ(GetObjectType(handle), DWORD(OBJ_DC));
        EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 1920);
    }
    EXPECT_EQ(GetObjectType(handle), 0u);
}
} // namespace
