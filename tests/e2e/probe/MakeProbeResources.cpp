// Writes the registration (PiPL) and terminology (AETE) resources of the
// host-probe plug-in: MakeProbeResources PIPL_FILE AETE_FILE.
#include "PiPL.h"
#include "PluginInterface.h"

#include <cstdio>
#include <string>
#include <vector>

namespace
{
void Put16(std::vector<BYTE>& out, uint16_t v)
{
    out.push_back(BYTE(v));
    out.push_back(BYTE(v >> 8));
}

void Put32(std::vector<BYTE>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(BYTE(v >> (8 * i)));
}

void PutPascal(std::vector<BYTE>& out, const std::string& s)
{
    out.push_back(BYTE(s.size()));
    out.insert(out.end(), s.begin(), s.end());
}

std::vector<BYTE> Pascal(const std::string& s)
{
    std::vector<BYTE> out;
    PutPascal(out, s);
    return out;
}

std::vector<BYTE> CString(const std::string& s)
{
    std::vector<BYTE> out(s.begin(), s.end());
    out.push_back(0);
    return out;
}

CPiPLProperty Property(uint32_t key, std::vector<BYTE> data)
{
    CPiPLProperty p;
    p.key = key;
    p.data = std::move(data);
    return p;
}

std::vector<BYTE> Registration()
{
    std::vector<BYTE> kind, version, modes{0x5F, 0xE0, 0, 0}, terminology, size;
    Put32(kind, kPiPLKindFilter);
    Put32(version, 0x00040000);
    Put32(terminology, 0);
    Put32(terminology, FourCC("prob"));
    Put32(terminology, FourCC("prob"));
    Put16(terminology, 16000);
    terminology.resize(20, 0);
    Put32(size, 4000);
    Put32(size, 5000);
    return BuildPiPL({
        Property(kPiPLKeyKind, kind),
        Property(kPiPLKeyName, Pascal("Host Probe...")),
        Property(kPiPLKeyCategory, Pascal("Tests")),
        Property(kPiPLKeyVersion, version),
        Property(kPiPLKeyEntryPoint64, CString("ProbeEntry")),
        Property(kPiPLKeyModes, modes),
        Property(kPiPLKeyTerminology, terminology),
        // RGB48 is left out, so a host must refuse 16-bit colour.
        Property(kPiPLKeyEnableRule, CString("in (PSHOP_ImageMode, GrayScaleMode, RGBMode, Gray16Mode)")),
        Property(kPiPLKeyMaxSize, size),
    });
}

std::vector<BYTE> Terminology()
{
    std::vector<BYTE> a;
    Put16(a, 1);
    a.push_back(1);
    a.push_back(0);
    Put16(a, 0);
    Put16(a, 0);
    Put16(a, 1); // one suite
    PutPascal(a, "Probe");
    PutPascal(a, "Host probe");
    Put32(a, FourCC("prob"));
    Put16(a, 1);
    Put16(a, 1);
    Put16(a, 1); // one event
    PutPascal(a, "Probe the host");
    PutPascal(a, "");
    Put32(a, FourCC("prob"));
    Put32(a, FourCC("prob"));
    Put32(a, kDescTypeNull);
    PutPascal(a, "");
    Put16(a, 0);
    Put32(a, kDescTypeImageReference);
    PutPascal(a, "");
    Put16(a, 0xB000);
    Put16(a, 2);
    PutPascal(a, "Action");
    Put32(a, FourCC("actn"));
    Put32(a, kDescTypeInteger);
    PutPascal(a, "What the probe does");
    Put16(a, 0);
    PutPascal(a, "Calls");
    Put32(a, FourCC("clls"));
    Put32(a, kDescTypeInteger);
    PutPascal(a, "Selector calls in this process");
    Put16(a, 0);
    Put16(a, 0);
    Put16(a, 0);
    Put16(a, 0);
    return a;
}

bool Write(const char* path, const std::vector<BYTE>& bytes)
{
    FILE* f = std::fopen(path, "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 || !Write(argv[1], Registration()) || !Write(argv[2], Terminology()))
    {
        std::fprintf(stderr, "usage: MakeProbeResources PIPL_FILE AETE_FILE\n");
        return 1;
    }
    return 0;
}
