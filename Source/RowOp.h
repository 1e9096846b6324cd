// The row-operation framework.
//
// Pixel work that combines a destination row with a source row is written
// once per (destination format, source format) pair as a plain function, a
// row kernel, and found at run time in a kernel table (KernelTable.h). A
// row-operation definition (CRowOpDef) says what to do and carries its
// parameters; binding it to the two formats of a row descriptor picks the
// kernel. When no kernel exists for the pair, the binding converts both rows
// into a common intermediate format (RGB16, RGBA16, RGB8, RGBA8), runs the
// kernel there and converts the result back. The bound operation (CRowOp) is
// then run once per row.
//
// Threads: definitions, ops and runners belong to one thread at a time; the
// kernel tables are constant, so different threads may bind and run
// different ops at the same time.
#pragma once

#include "PixelFormat.h"
#include "WinTypes.h"

#include <cstdint>

class CBandedImage;
class CRowOp;
class CRowOpDef;

// The kind of a row or image operation.
using OpType = int32_t;
enum : int32_t
{
    OP_NONE = 0,
    OP_CHANNEL_GET = 3,       // copy one channel into a gray row
    OP_CHANNEL_SET = 4,       // write a gray row into one channel
    OP_ROW_BLEND = 10,        // compositing operator on two rows
    OP_LAYER_BLEND = 12,      // layer blend with blend mode and opacity
    OP_ROW_FILL_BLEND = 13,   // blend a translucent colour over a row
    OP_ROW_COPY = 14,         // format-converting copy
    OP_ROW_COPY_INDEXED = 15, // gather source pixels through an index map
    OP_SCROLL = 17,           // image shift (image operation)
    OP_RESAMPLE = 18,         // resampling (image operation)
    OP_ROW_FILL = 19,         // fill with a colour
    OP_ROW_MASK = 24,         // multiply alpha by a mask
};

// One half of a row descriptor: a run of pixels of one format.
struct CRowSpan
{
    // Format of the row; 0 means there is no row.
    PixelFormat format;
    // Number of pixels to process.
    int32_t count = 0;
    // The first byte of the row's first pixel (for 1- and 4-bit rows, the
    // byte that holds it).
    BYTE* pixels = nullptr;
    // Palette entries (256 for gray8 and gray8-with-alpha rows, which use
    // the built-in gray ramp) and the palette, or null.
    int32_t paletteCount = 0;
    const RGBQUAD* palette = nullptr;
    // Column of the first pixel in its image; for 1- and 4-bit rows it also
    // gives the pixel's position inside the first byte (x mod 8, x mod 2).
    int32_t x = 0;
    // Row index in its image.
    int32_t y = 0;
    // Size of the image the row belongs to (0 when it belongs to none).
    int32_t imageWidth = 0;
    int32_t imageHeight = 0;
};

// What every kernel receives. Kernels process the destination's count of
// pixels; a source format of 0 means there is no source row (fills).
struct CRowDesc
{
    CRowSpan dest;
    CRowSpan source;

    // Fill one half's format, palette count and palette from the image's
    // current view, and its x and y; pixels, count and the image size are
    // left to the caller.
    void SetDest(const CBandedImage& image, int32_t x, int32_t y);
    void SetSource(const CBandedImage& image, int32_t x, int32_t y);
};

// Processes one row; the definition gives the kernel its parameters.
typedef void (*RowKernel)(const CRowOpDef* definition, CRowDesc* rows);

// The kernel that does nothing: it stands for a missing kernel wherever a
// kernel pointer is needed.
void NoOpKernel(const CRowOpDef* definition, CRowDesc* rows);

// True for a kernel that does work: neither null nor the no-op kernel.
inline bool IsRealKernel(RowKernel kernel)
{
    return kernel != nullptr && kernel != &NoOpKernel;
}

// Which kernel of a pair a lookup asks for.
using KernelRequest = int32_t;
enum : int32_t
{
    KERNEL_GENERIC = 0,     // the generic kernel only
    KERNEL_ALTERNATIVE = 1, // the alternative kernel only
    KERNEL_PREFERRED = 2,   // the alternative kernel when one exists and alternatives are on
};

// The process-wide switch read at every lookup: only the value 1 turns the
// alternative kernels on. It starts at 2 (off) and the system never changes
// it; tests may.
int32_t GetUseAlternativeKernels();
void SetUseAlternativeKernels(int32_t value);

// Base of all row-operation definitions: the op type, then the parameters
// that each subclass declares. Definitions are small value objects; callers
// usually keep one on the stack while a loop runs and bind one CRowOp to it.
class CRowOpDef
{
  public:
    explicit CRowOpDef(OpType opType) : m_opType(opType) {}
    virtual ~CRowOpDef() = default;

    // A heap copy of the definition with its parameters.
    virtual CRowOpDef* Clone() const = 0;
    // Binds this definition to the op for the formats of the row descriptor:
    // the op's bound definition becomes this and its kernel GetKernel's
    // answer (the no-op kernel for none).
    virtual void Bind(CRowOp* op, const CRowDesc& rows, KernelRequest request) const;
    // Deletes the op's bound definition when it is another object than this,
    // then clears the op's bound definition and kernel.
    virtual void Unbind(CRowOp* op) const;
    // The kernel for the pair, or null.
    virtual RowKernel GetKernel(PixelFormat dest, PixelFormat source, KernelRequest request) const = 0;
    // How many pixels of the source span the kernel reads for the rows: the
    // destination's count, unless the kernel reads the source elsewhere
    // (a gather follows its index map). A run through an intermediate format
    // converts that many source pixels.
    virtual int32_t GetSourceExtent(const CRowDesc& rows) const;

    OpType GetOpType() const { return m_opType; }

  protected:
    CRowOpDef(const CRowOpDef&) = default;
    CRowOpDef& operator=(const CRowOpDef&) = default;

  private:
    OpType m_opType;
};

// A definition bound to one pair of formats. It must not outlive its
// definition; re-binding requires Reset first.
class CRowOp
{
  public:
    // Unbound.
    CRowOp() = default;
    // Constructs and binds.
    CRowOp(const CRowOpDef* definition, const CRowDesc& rows, KernelRequest request);
    // Unbinds through the definition, when there is one.
    virtual ~CRowOp();
    CRowOp(const CRowOp&) = delete;
    CRowOp& operator=(const CRowOp&) = delete;

    // Binds directly when the definition has a real kernel for the rows'
    // formats, otherwise through the first intermediate format that works:
    // RGB16 then RGBA16 (16-bit destinations only), then RGB8, then RGBA8;
    // the formats without alpha only when neither side has alpha. Binding
    // never reports anything: the outcome is IsBound.
    void Bind(const CRowOpDef* definition, const CRowDesc& rows, KernelRequest request);
    // One attempt through intermediate format I; true when the definition
    // has a real kernel for (I, I) (or (I, 0) without a source).
    bool BindThrough(PixelFormat intermediate, const CRowOpDef* definition, const CRowDesc& rows,
                     KernelRequest request);

    // True when converting or when a kernel is set.
    bool IsBound() const;
    // Runs one row; an unbound op does nothing.
    void Run(CRowDesc* rows) const;
    // Runs one row through the intermediate format. When a temporary row
    // cannot be allocated the row is left as it was.
    void RunConverted(CRowDesc* rows) const;
    // Unbinds through the definition and clears every field.
    void Reset();

    // The definition the op was bound with (not owned).
    const CRowOpDef* GetDefinition() const { return m_definition; }
    // The definition the kernel receives: normally the definition itself;
    // another object when the definition's Bind substituted one, which the
    // op then owns until Unbind.
    const CRowOpDef* GetBoundDefinition() const { return m_boundDefinition; }
    void SetBoundDefinition(const CRowOpDef* definition) { m_boundDefinition = definition; }
    RowKernel GetKernel() const { return m_kernel; }
    void SetKernel(RowKernel kernel) { m_kernel = kernel; }

    bool IsConverting() const { return m_converting; }
    PixelFormat GetIntermediateFormat() const { return m_intermediate; }
    RowKernel GetSourceToIntermediate() const { return m_sourceToIntermediate; }
    RowKernel GetDestToIntermediate() const { return m_destToIntermediate; }
    RowKernel GetIntermediateToDest() const { return m_intermediateToDest; }

  private:
    // Unbinds through the definition (when there is one) and clears every
    // field.
    void UnbindAndClear();
    void ClearConversion();

    const CRowOpDef* m_definition = nullptr;
    const CRowOpDef* m_boundDefinition = nullptr;
    RowKernel m_kernel = nullptr;
    bool m_converting = false;
    PixelFormat m_intermediate;
    RowKernel m_sourceToIntermediate = nullptr;
    RowKernel m_destToIntermediate = nullptr;
    RowKernel m_intermediateToDest = nullptr;
};
