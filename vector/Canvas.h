// The canvas: the drawing interface of the vector graphics layer.
//
// A canvas draws shapes, text and images onto a target through a device
// mapping, with a current fill and stroke renderer, a pen, render settings,
// a clip and a stack of saved states. Coordinates come in three spaces:
// user space (what callers give), device space (integer device units; the
// device rectangle says which area the canvas covers) and pixel space (the
// target's pixels; pixel (0, 0) is the device rectangle's top-left, one
// device unit is `zoom` pixels).
//
// VCanvas declares every operation; CCanvas keeps and derives the state;
// the raster canvas adds the target image, the image operations and the
// drawing that needs the target.
#pragma once

#include "BandedImage.h"
#include "Geometry.h"
#include "GlyphPainter.h"
#include "GlyphProvider.h"
#include "Matrix3.h"
#include "PixelFormat.h"
#include "RenderSettings.h"
#include "SamplerOptions.h"
#include "StrokePen.h"
#include "WinTypes.h"

#include <cstdint>

class CImageOp;
class CPaintRenderer;
class CRegion;
class CRowOpDef;
class CTextCursor;
class VSegmentSource;

// The record of SetOptions: what to set (flags 0x01, 0x08, 0x20) and what to
// read back (0x02, 0x04, 0x10), and the item range filter's values.
struct CCanvasOptions
{
    int32_t flags = 0;
    int32_t filterEnabled = 0;
    int32_t nextItem = 0;
    int32_t firstItem = 0;
    int32_t lastItem = 0;
};

enum : int32_t
{
    CANVAS_OPT_SET_ENABLED = 0x01,
    CANVAS_OPT_GET_ENABLED = 0x02,
    CANVAS_OPT_GET_NEXT_ITEM = 0x04,
    CANVAS_OPT_SET_NEXT_ITEM = 0x08,
    CANVAS_OPT_GET_RANGE = 0x10,
    CANVAS_OPT_SET_RANGE = 0x20,
};

// The target's palette as GetPalette hands it out.
struct CCanvasPalette
{
    int32_t count = 0;
    const RGBQUAD* entries = nullptr;
};

class VCanvas
{
  public:
    virtual ~VCanvas() = default;
    virtual int32_t GetPathSupport() = 0;
    virtual PixelFormat* SetPixelFormat(PixelFormat* previous, PixelFormat format) = 0;
    virtual PixelFormat* GetPixelFormat(PixelFormat* format) = 0;
    virtual void GetPalette(CCanvasPalette* palette) = 0;
    virtual int32_t SetDeviceRect(int32_t left, int32_t top, int32_t right, int32_t bottom, double zoom) = 0;
    virtual RECT* GetDeviceRect(RECT* rect, bool device) = 0;
    virtual void SetClipRect(const RECT* rect) = 0;
    virtual void GetClipRect(RECT* rect) = 0;
    virtual bool ScrollContent(int32_t dx, int32_t dy, const RECT* rect) = 0;
    virtual CMatrix3* GetUserMatrix() = 0;
    virtual void SetUserMatrix(const CMatrix3* matrix) = 0;
    virtual void SetPaintMatrix(const CMatrix3& matrix) = 0;
    virtual void EnablePaintMatrix(bool enable) = 0;
    virtual bool SaveState() = 0;
    virtual bool RestoreState() = 0;
    virtual bool RestoreAllStates() = 0;
    virtual CPaintRenderer* GetFillRenderer() = 0;
    virtual bool IsFillOpaque() = 0;
    virtual bool SetFillOpacity(BYTE opacity) = 0;
    virtual bool SetFillRowOp(const CRowOpDef* def) = 0;
    virtual bool SetFillRenderer(CPaintRenderer* renderer) = 0;
    virtual void FillRect(const RECT* rect) = 0;
    virtual CPaintRenderer* GetStrokeRenderer() = 0;
    virtual bool IsStrokeOpaque() = 0;
    virtual bool SetStrokeOpacity(BYTE opacity) = 0;
    virtual bool SetStrokeRowOp(const CRowOpDef* def) = 0;
    virtual bool SetStrokeRenderer(CPaintRenderer* renderer) = 0;
    virtual double SetPenWidth(double width, bool deviceSpace) = 0;
    virtual double SetMiterLimit(double limit) = 0;
    virtual int32_t SetLineJoin(int32_t join) = 0;
    virtual int32_t SetCapKind(int32_t kind, int32_t index) = 0;
    virtual CPointD SetCapSize(double x, double y, int32_t index) = 0;
    virtual bool SetDash(const double* dashes, int32_t count, double offset) = 0;
    virtual CRegion* FillPathToRegion(VSegmentSource* source, bool convert, const CMatrix3* matrix,
                                      bool clip) = 0;
    virtual CRegion* StrokePathToRegion(VSegmentSource* source, bool convert, const CMatrix3* matrix,
                                        bool clip) = 0;
    virtual bool FillRegion(CRegion* region) = 0;
    virtual bool StrokeRegion(CRegion* region) = 0;
    virtual void SetMaskImage(CBandedImage* image, const CRectD* rect, const CSamplerOptions* options) = 0;
    virtual bool FillMaskAt(CBandedImage* image, const CPointD* point) = 0;
    virtual bool StrokeMaskAt(CBandedImage* image, const CPointD* point) = 0;
    virtual bool StrokePath(VSegmentSource* source, const CMatrix3* matrix) = 0;
    virtual bool FillPath(VSegmentSource* source, const CMatrix3* matrix) = 0;
    virtual void SetFont(VGlyphProvider* font) = 0;
    virtual void GetFont(VGlyphProvider** font) = 0;
    virtual void GetTextPosition(CPointD* position) = 0;
    virtual void SetTextPosition(double x, double y) = 0;
    virtual void SetTextScale(double scale) = 0;
    virtual void SetTextStyle(CRefObject* textPath, BYTE flag, CRefObject* warp) = 0;
    virtual int32_t MeasureText(CGlyphRecord* records, int32_t maxCount, CTextCursor* cursor) = 0;
    virtual bool DrawText(CTextCursor* cursor) = 0;
    virtual VGlyphProvider** GetFontSlot() = 0;
    virtual int32_t SetSubsampleLevel(int32_t level) = 0;
    virtual int32_t GetSubsampleLevel() = 0;
    virtual int32_t SetRenderMode(int32_t mode) = 0;
    virtual int32_t GetRenderMode() = 0;
    virtual double SetFlatness(double tolerance) = 0;
    virtual int32_t SetFillRule(int32_t rule) = 0;
    virtual int32_t GetFillRule() = 0;
    virtual void SetHairlineFlag(BYTE flag) = 0;
    virtual void GetGlyphMaskLimits(BYTE* flag, int32_t* limit) = 0;
    virtual void SetGlyphMaskLimits(BYTE flag, int32_t limit) = 0;
    virtual CRenderSettings* GetRenderSettings() = 0;
    virtual bool PrepareCanvas(VCanvas* other, const RECT* rect, double zoom) = 0;
    virtual bool DrawCanvas(VCanvas* other, const RECT* rect, const CRowOpDef* def) = 0;
    virtual int32_t ApplyImageOp(CImageOp* op, const RECT* rect, CBandedImage* source) = 0;
    virtual bool TileImage(const CRowOpDef& def, const RECT* rect, CBandedImage* image,
                           const RECT* sourceRect, const CSamplerOptions& options, BYTE flag) = 0;
    virtual bool BlitImage(const CRowOpDef& def, const RECT* rect, CBandedImage* image,
                           const RECT* sourceRect) = 0;
    virtual bool DrawImageTransformed(const CRowOpDef& def, const RECT* rect, CBandedImage* image,
                                      const CMatrix3& matrix, const CSamplerOptions* options) = 0;
    virtual int32_t DrawImageInRect(CBandedImage* image, const CRectD& dest, int32_t resampleMode,
                                    int32_t edgeMode, const CRowOpDef* def) = 0;
    virtual bool DrawImageOnChecker(CBandedImage* image, int32_t cellSize, uint32_t firstColor,
                                    uint32_t secondColor, int32_t x, int32_t y) = 0;
    virtual int32_t CopyToNewImage(CBandedImage* out, const RECT* rect) = 0;
    virtual int32_t CopyFromImage(CBandedImage* image, const RECT* rect) = 0;
    virtual int32_t AttachImage(CBandedImage* image) = 0;
    virtual int32_t DetachImage() = 0;
    virtual bool SetOptions(CCanvasOptions*) { return false; }
    virtual CBandedImage* GetImage() { return nullptr; }
};

// One saved state, a node of the canvas's stack (newest first). It holds
// its own row-op clones, pen copy and references to the renderers, the font
// and the text style objects.
struct CCanvasState
{
    BYTE fillOpacity = 255;
    BYTE strokeOpacity = 255;
    CRowOpDef* fillRowOp = nullptr;
    CRowOpDef* strokeRowOp = nullptr;
    RECT pixelClip{0, 0, 0, 0};
    RECT deviceClip{0, 0, 0, 0};
    double zoom = 1.0;
    CRectD maskRect;
    CSamplerOptions maskSamplerOptions{1, EdgeExtendMode(1), 0, 0};
    CMatrix3 userMatrix;
    CMatrix3 deviceMatrix;
    CMatrix3 pixelToDeviceMatrix;
    CMatrix3 paintMatrix;
    BYTE paintMatrixEnabled = 0;
    CPaintRenderer* fillRenderer = nullptr;
    CPaintRenderer* strokeRenderer = nullptr;
    VGlyphProvider* font = nullptr;
    CRefObject* textPath = nullptr;
    CRefObject* textWarp = nullptr;
    CStrokePen pen;
    CRenderSettings settings;
    CPointD textPosition;
    BYTE textStyleFlag = 0;
    double textScale = 1.0;
    CCanvasState* next = nullptr;
};

// The text state that follows the font reference; a text run reads it
// through the font slot.
struct CCanvasTextState
{
    VGlyphProvider* font = nullptr;
    CPointD position;
    CRefObject* textPath = nullptr;
    CRefObject* textWarp = nullptr;
    BYTE styleFlag = 0;
    double scale = 1.0;
};

// The canvas and the glyph painter both have a FillMaskAt of the same
// arguments with different meanings (device-mapped, and in pixels). These
// two faces route each to a body of its own.
class VCanvasMaskFace : public VCanvas
{
  public:
    bool FillMaskAt(CBandedImage* image, const CPointD* point) final
    {
        return FillCanvasMaskAt(image, point);
    }

  protected:
    virtual bool FillCanvasMaskAt(CBandedImage* image, const CPointD* point) = 0;
};

class VGlyphPainterMaskFace : public VGlyphPainter
{
  public:
    bool FillMaskAt(CBandedImage* image, const CPointD* point) final { return FillGlyphMaskAt(image, point); }

  protected:
    virtual bool FillGlyphMaskAt(CBandedImage* image, const CPointD* point) = 0;
};

class CCanvas : public VCanvasMaskFace, public VGlyphPainterMaskFace
{
  public:
    explicit CCanvas(PixelFormat format);
    ~CCanvas() override;
    CCanvas(const CCanvas&) = delete;
    CCanvas& operator=(const CCanvas&) = delete;
    // On the canvas itself FillMaskAt is the canvas's (device-mapped) one.
    using VCanvasMaskFace::FillMaskAt;

    PixelFormat* SetPixelFormat(PixelFormat* previous, PixelFormat format) override;
    PixelFormat* GetPixelFormat(PixelFormat* format) override;
    int32_t SetDeviceRect(int32_t left, int32_t top, int32_t right, int32_t bottom, double zoom) override;
    RECT* GetDeviceRect(RECT* rect, bool device) override;
    void SetClipRect(const RECT* rect) override;
    void GetClipRect(RECT* rect) override;
    CMatrix3* GetUserMatrix() override { return &m_userMatrix; }
    void SetUserMatrix(const CMatrix3* matrix) override;
    void SetPaintMatrix(const CMatrix3& matrix) override;
    void EnablePaintMatrix(bool enable) override { m_paintMatrixEnabled = enable ? 1 : 0; }
    bool SaveState() override;
    bool RestoreState() override;
    bool RestoreAllStates() override;
    CPaintRenderer* GetFillRenderer() override { return m_fillRenderer; }
    bool IsFillOpaque() override;
    bool SetFillOpacity(BYTE opacity) override;
    bool SetFillRowOp(const CRowOpDef* def) override;
    bool SetFillRenderer(CPaintRenderer* renderer) override;
    CPaintRenderer* GetStrokeRenderer() override { return m_strokeRenderer; }
    bool IsStrokeOpaque() override;
    bool SetStrokeOpacity(BYTE opacity) override;
    bool SetStrokeRowOp(const CRowOpDef* def) override;
    bool SetStrokeRenderer(CPaintRenderer* renderer) override;
    double SetPenWidth(double width, bool deviceSpace) override;
    double SetMiterLimit(double limit) override;
    int32_t SetLineJoin(int32_t join) override;
    int32_t SetCapKind(int32_t kind, int32_t index) override;
    CPointD SetCapSize(double x, double y, int32_t index) override;
    bool SetDash(const double* dashes, int32_t count, double offset) override;
    void SetMaskImage(CBandedImage* image, const CRectD* rect, const CSamplerOptions* options) override;
    void SetFont(VGlyphProvider* font) override;
    void GetFont(VGlyphProvider** font) override;
    void GetTextPosition(CPointD* position) override { *position = m_text.position; }
    void SetTextPosition(double x, double y) override { m_text.position = CPointD{x, y}; }
    void SetTextScale(double scale) override { m_text.scale = scale; }
    void SetTextStyle(CRefObject* textPath, BYTE flag, CRefObject* warp) override;
    VGlyphProvider** GetFontSlot() override { return &m_text.font; }
    int32_t SetSubsampleLevel(int32_t level) override;
    int32_t GetSubsampleLevel() override { return m_settings.m_subsampleLevel; }
    int32_t SetRenderMode(int32_t mode) override;
    int32_t GetRenderMode() override { return m_settings.m_renderMode; }
    double SetFlatness(double tolerance) override;
    int32_t SetFillRule(int32_t rule) override;
    int32_t GetFillRule() override { return m_settings.m_fillRule; }
    void SetHairlineFlag(BYTE flag) override { m_settings.m_hairline = flag != 0; }
    void GetGlyphMaskLimits(BYTE* flag, int32_t* limit) override;
    void SetGlyphMaskLimits(BYTE flag, int32_t limit) override;
    CRenderSettings* GetRenderSettings() override { return &m_settings; }
    bool SetOptions(CCanvasOptions* options) override;

    // Drawing of segment sources and text (the shapes reach the target
    // through PaintRegion).
    bool FillPath(VSegmentSource* source, const CMatrix3* matrix) override;
    bool StrokePath(VSegmentSource* source, const CMatrix3* matrix) override;
    CRegion* FillPathToRegion(VSegmentSource* source, bool convert, const CMatrix3* matrix,
                              bool clip) override;
    CRegion* StrokePathToRegion(VSegmentSource* source, bool convert, const CMatrix3* matrix,
                                bool clip) override;
    int32_t MeasureText(CGlyphRecord* records, int32_t maxCount, CTextCursor* cursor) override;
    // Draws the text at the text position through a text run and moves the
    // text position by the run's advance.
    bool DrawText(CTextCursor* cursor) override;
    bool FillAndStrokePath(VSegmentSource* source, const CMatrix3* matrix, double flatness) override;
    bool CanFillMasks() override { return true; }

    // Builds the source's region in the mode (fill rule replaced for this
    // call) inside the pixel clip and paints it with the renderer; counts
    // one item.
    virtual bool PaintRegion(VSegmentSource* source, int32_t regionMode, CPaintRenderer* renderer,
                             int32_t fillRule, const CMatrix3* matrix) = 0;

    // Rectangles between device units and pixels: DeviceToPixel subtracts
    // the device rectangle's top-left and multiplies by the zoom,
    // PixelToDevice multiplies by 1 / zoom and adds the top-left; the
    // multiplication is skipped for a zoom within 1e-8 of 1 and rounds half
    // away from zero otherwise.
    void DeviceToPixel(RECT* rect) const;
    void PixelToDevice(RECT* rect) const;

    // Read access for drawing code and tests.
    const CStrokePen& GetPen() const { return m_pen; }
    BYTE GetFillOpacity() const { return m_fillOpacity; }
    BYTE GetStrokeOpacity() const { return m_strokeOpacity; }
    const CRowOpDef* GetFillRowOp() const { return m_fillRowOp; }
    const CRowOpDef* GetStrokeRowOp() const { return m_strokeRowOp; }
    double GetZoom() const { return m_zoom; }
    const RECT& GetPixelClip() const { return m_pixelClip; }
    const CMatrix3& GetDeviceMatrix() const { return m_deviceMatrix; }
    const CMatrix3& GetPixelToDeviceMatrix() const { return m_pixelToDeviceMatrix; }
    const CMatrix3& GetPaintMatrix() const { return m_paintMatrix; }
    bool IsPaintMatrixEnabled() const { return m_paintMatrixEnabled != 0; }
    const CRectD& GetMaskRect() const { return m_maskRect; }
    const CSamplerOptions& GetMaskSamplerOptions() const { return m_maskSamplerOptions; }
    CBandedImage& GetMaskImage() { return m_maskImage; }
    const CCanvasTextState& GetTextState() const { return m_text; }
    int32_t GetItemCounter() const { return m_itemCounter; }

  protected:
    // Counts one drawing item: adds 1 to the item counter and answers false
    // when the range filter is enabled and the new number lies outside
    // [first item, last item] (the item is then not drawn).
    bool CountItem();

    // The stroke of a pen whose width is in pixels: device space is made to
    // coincide with pixel space for the call (the target's size at zoom 1,
    // the pixel clip kept) and the whole mapping is put back afterwards,
    // without re-creating the target.
    bool StrokePathInPixels(VSegmentSource* source, const CMatrix3* matrix);
    // A region built in pixels moved into device units and, with convert,
    // turned into a span region; null stays null.
    CRegion* ToDeviceRegion(CRegion* region, bool convert) const;

    CBandedImage m_maskImage;
    PixelFormat m_pixelFormat;
    RECT m_pixelRect{0, 0, 0, 0};
    RECT m_deviceRect{0, 0, 0, 0};
    BYTE m_fillOpacity = 255;
    BYTE m_strokeOpacity = 255;
    CRowOpDef* m_fillRowOp = nullptr;
    CRowOpDef* m_strokeRowOp = nullptr;
    RECT m_pixelClip{0, 0, 0, 0};
    RECT m_deviceClip{0, 0, 0, 0};
    double m_zoom = 1.0;
    CRectD m_maskRect;
    CSamplerOptions m_maskSamplerOptions{1, EdgeExtendMode(1), 0, 0};
    CMatrix3 m_userMatrix;
    CMatrix3 m_deviceMatrix;
    CMatrix3 m_pixelToDeviceMatrix;
    CMatrix3 m_paintMatrix;
    BYTE m_paintMatrixEnabled = 0;
    CPaintRenderer* m_fillRenderer = nullptr;
    CPaintRenderer* m_strokeRenderer = nullptr;
    CStrokePen m_pen;
    CRenderSettings m_settings;
    // The font reference followed by the text position, the text style
    // objects, the flag and the scale (the font slot).
    CCanvasTextState m_text;
    CCanvasState* m_stateStack = nullptr;
    int32_t m_filterEnabled = 0;
    int32_t m_itemCounter = 0;
    int32_t m_firstItem = 0;
    int32_t m_lastItem = 0;
};
