// The plug-in's registration (PiPL) and terminology (aete) resources as the
// host reads them, spelled out byte by byte: little-endian numbers,
// four-character codes as little-endian 32-bit values (their characters
// reversed), strings length-prefixed or zero-terminated.
#pragma once

#include "WinTypes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace registration_bytes
{
class CSpelled
{
  public:
    CSpelled& Bytes(std::initializer_list<int> bytes)
    {
        for (int b : bytes)
            m_bytes.push_back(BYTE(b));
        return *this;
    }
    CSpelled& I16(int v) { return Bytes({v & 0xFF, (v >> 8) & 0xFF}); }
    CSpelled& I32(uint32_t v)
    {
        return Bytes({int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF), int(v >> 24)});
    }
    // "kind" is stored as the bytes 'd' 'n' 'i' 'k'.
    CSpelled& Code(const char (&c)[5]) { return Bytes({c[3], c[2], c[1], c[0]}); }
    CSpelled& Chars(const std::string& s)
    {
        m_bytes.insert(m_bytes.end(), s.begin(), s.end());
        return *this;
    }
    CSpelled& Pascal(const std::string& s) { return Bytes({int(s.size())}).Chars(s); }
    CSpelled& Zeros(int n)
    {
        m_bytes.insert(m_bytes.end(), size_t(n), 0);
        return *this;
    }
    // A property header: vendor '8BIM', key, id 0, length.
    CSpelled& Property(const char (&key)[5], int length)
    {
        return Code("8BIM").Code(key).I32(0).I32(uint32_t(length));
    }
    const std::vector<BYTE>& Get() const { return m_bytes; }

  private:
    std::vector<BYTE> m_bytes;
};

inline std::vector<BYTE> ExpectedPiPL()
{
    CSpelled s;
    s.I16(1).I32(0).I32(11);
    s.Property("kind", 4).Code("8BFM");
    s.Property("name", 20).Pascal("Orbryn 2 Zent...").Zeros(3);
    s.Property("catg", 8).Pascal("Vantrel");
    s.Property("vers", 4).Bytes({0x00, 0x00, 0x04, 0x00});
    s.Property("8664", 12).Chars("ENTRYPOINT").Zeros(2);
    s.Property("mode", 4).Bytes({0x5F, 0xC0, 0x00, 0x00});
    s.Property("hstm", 20).I32(0).Code("sdK1").Code("sdK1").I16(16000).Zeros(1).Zeros(5);
    s.Property("enbl", 68)
        .Chars("in (PSHOP_ImageMode, GrayScaleMode, RGBMode,Gray16Mode,RGB48Mode)")
        .Zeros(3);
    s.Property("ms32", 8).I32(2000000).I32(2000000);
    s.Property("flly", 4).Bytes({0x80, 0x00, 0x00, 0x00});
    s.Property("fici", 28);
    s.Bytes({0x01, 0x01, 0x07, 0x00}); // flat image, no selection
    s.Bytes({0x01, 0x01, 0x0F, 0x00}); // flat image with selection
    s.Bytes({0x01, 0x01, 0x0F, 0x00}); // floating selection
    s.Bytes({0x01, 0x01, 0x07, 0x00}); // editable transparency, no selection
    s.Bytes({0x01, 0x01, 0x0F, 0x00}); // editable transparency with selection
    s.Bytes({0x01, 0x01, 0x07, 0x00}); // protected transparency, no selection
    s.Bytes({0x01, 0x01, 0x0F, 0x00}); // protected transparency with selection
    return s.Get();
}

inline std::vector<BYTE> ExpectedTerminology()
{
    CSpelled s;
    s.I16(1).Bytes({1, 0}).I16(0).I16(0).I16(1);
    s.Pascal("Vantrel").Pascal("Vantrel Orbryn").Code("sdK1").I16(1).I16(1).I16(1);
    s.Pascal("Vantrel Orbryn 2 Zent").Pascal("Orbryn 2 Zent").Code("sdK1").Code("sdK1");
    s.Code("null").Pascal("").I16(0);
    s.Code("#ImR").Pascal("").I16(0xB000);
    s.I16(6);
    s.Pascal("Radius").Code("keyR").Code("long").Pascal("Radius").I16(0);
    s.Pascal("Edge Sharpness").Code("keyE").Code("long").Pascal("Sharpness on edges").I16(0);
    s.Pascal("Line contrast").Code("keyL").Code("long").Pascal("Contrast of lines").I16(0);
    s.Pascal("Prevent noise amplification")
        .Code("keyP")
        .Code("bool")
        .Pascal("Prevent noise amplification")
        .I16(0);
    s.Pascal("Noise factor").Code("keyN").Code("long").Pascal("Noise factor").I16(0);
    s.Pascal("Sigma").Code("keyS").Code("doub").Pascal("Sigma").I16(0);
    s.I16(0).I16(0).I16(0);
    return s.Get();
}
} // namespace registration_bytes
