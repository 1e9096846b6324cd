#include "Registration.h"

#include "PiPL.h"

#include <string>

namespace
{
// Four-character codes as the host's 32-bit values.
constexpr uint32_t kCodeSuite = 0x73644B31; // 'sdK1'
constexpr uint32_t kTypeNull = 0x6E756C6C;  // 'null'
constexpr uint32_t kTypeImage = 0x23496D52; // '#ImR'
constexpr uint32_t kTypeLong = 0x6C6F6E67;  // 'long'
constexpr uint32_t kTypeBool = 0x626F6F6C;  // 'bool'
constexpr uint32_t kTypeDoub = 0x646F7562;  // 'doub'

// Little-endian bytes, as the resources are laid out on the plug-in's
// platform; codes go in as 32-bit values, so their characters come out
// reversed.
class CBytes
{
  public:
    CBytes& U8(uint8_t v)
    {
        m_bytes.push_back(v);
        return *this;
    }
    CBytes& U16(uint16_t v) { return U8(uint8_t(v)).U8(uint8_t(v >> 8)); }
    CBytes& U32(uint32_t v) { return U16(uint16_t(v)).U16(uint16_t(v >> 16)); }
    // A length-prefixed string (one length byte).
    CBytes& Pascal(const std::string& text)
    {
        U8(uint8_t(text.size()));
        m_bytes.insert(m_bytes.end(), text.begin(), text.end());
        return *this;
    }
    CBytes& CString(const std::string& text)
    {
        m_bytes.insert(m_bytes.end(), text.begin(), text.end());
        return U8(0);
    }
    CBytes& Raw(std::initializer_list<BYTE> bytes)
    {
        m_bytes.insert(m_bytes.end(), bytes);
        return *this;
    }
    std::vector<BYTE> Take() { return std::move(m_bytes); }

  private:
    std::vector<BYTE> m_bytes;
};

CPiPLProperty Property(uint32_t key, CBytes data)
{
    CPiPLProperty p;
    p.key = key;
    p.data = data.Take();
    return p;
}
} // namespace

std::vector<BYTE> BuildRegistrationResource()
{
    // Filter cases: input and output passed unchanged (1, 1); flags 1 bit 0
    // "the host does not copy the source into the destination", bit 1 "works
    // on blank data", bit 2 "filters the layer mask", bit 3 "writes outside
    // the selection" (with a selection only).
    constexpr BYTE kWhole = 0x07, kSelection = 0x0F;
    const BYTE cases[7] = {kWhole, kSelection, kSelection, kWhole, kSelection, kWhole, kSelection};
    CBytes fici;
    for (BYTE flags : cases)
        fici.Raw({1, 1, flags, 0});

    return BuildPiPL({
        Property(kPiPLKeyKind, CBytes().U32(kPiPLKindFilter)),
        Property(kPiPLKeyName, CBytes().Pascal("Orbryn 2 Zent...")),
        Property(kPiPLKeyCategory, CBytes().Pascal("Vantrel")),
        Property(kPiPLKeyVersion, CBytes().U32(4u << 16)),
        Property(kPiPLKeyEntryPoint64, CBytes().CString("ENTRYPOINT")),
        // Gray, RGB, CMYK, HSL, HSB, multichannel, duotone and Lab; the
        // enable rule below narrows this to the modes the filter works on.
        Property(kPiPLKeyModes, CBytes().Raw({0x5F, 0xC0, 0x00, 0x00})),
        Property(kPiPLKeyTerminology, CBytes()
                                          .U32(0)
                                          .U32(kCodeSuite)
                                          .U32(kCodeSuite)
                                          .U16(kRegistrationResourceId)
                                          .CString("")
                                          .Raw({0, 0, 0, 0, 0})),
        Property(kPiPLKeyEnableRule,
                 CBytes().CString("in (PSHOP_ImageMode, GrayScaleMode, RGBMode,Gray16Mode,RGB48Mode)")),
        Property(kPiPLKeyMaxSize, CBytes().U32(2000000).U32(2000000)),
        Property(kPiPLKeyFilterFill, CBytes().Raw({0x80, 0x00, 0x00, 0x00})),
        Property(kPiPLKeyFilterCases, std::move(fici)),
    });
}

std::vector<BYTE> BuildTerminologyResource()
{
    struct
    {
        const char* name;
        uint32_t key;
        uint32_t type;
        const char* description;
    } const parameters[] = {
        {"Radius", 0x6B657952, kTypeLong, "Radius"},
        {"Edge Sharpness", 0x6B657945, kTypeLong, "Sharpness on edges"},
        {"Line contrast", 0x6B65794C, kTypeLong, "Contrast of lines"},
        {"Prevent noise amplification", 0x6B657950, kTypeBool, "Prevent noise amplification"},
        {"Noise factor", 0x6B65794E, kTypeLong, "Noise factor"},
        {"Sigma", 0x6B657953, kTypeDoub, "Sigma"},
    };

    CBytes out;
    // Header: reserved 1, version 1.0, English, Roman script, one suite.
    out.U16(1).U8(1).U8(0).U16(0).U16(0).U16(1);
    // The suite: level 1, version 1, one event.
    out.Pascal("Vantrel").Pascal("Vantrel Orbryn").U32(kCodeSuite).U16(1).U16(1).U16(1);
    // The event: no reply, the image as its direct parameter.
    out.Pascal("Vantrel Orbryn 2 Zent").Pascal("Orbryn 2 Zent").U32(kCodeSuite).U32(kCodeSuite);
    out.U32(kTypeNull).Pascal("").U16(0);
    out.U32(kTypeImage).Pascal("").U16(0xB000);
    out.U16(uint16_t(std::size(parameters)));
    for (const auto& p : parameters)
        out.Pascal(p.name).U32(p.key).U32(p.type).Pascal(p.description).U16(0);
    // No classes, comparison operators or enumerations.
    out.U16(0).U16(0).U16(0);
    return out.Take();
}
