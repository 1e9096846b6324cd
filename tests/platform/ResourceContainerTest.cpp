#include "ResourceContainer.h"
#include "ResourceLayouts.h"
#include "ResourceSamples.h"
#include "WinDialogTemplate.h"
#include "WinVersion.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>

using namespace platform;
using samples::Id;

namespace
{
DWORD Get32(const std::vector<BYTE>& f, size_t at)
{
    DWORD v;
    std::memcpy(&v, f.data() + at, 4);
    return v;
}

void Put32(std::vector<BYTE>& f, size_t at, DWORD v)
{
    std::memcpy(f.data() + at, &v, 4);
}

// Recomputes the recorded size and checksum, so that a damage is seen by the
// structural checks rather than by the checksum.
void Reseal(std::vector<BYTE>& f)
{
    if (f.size() < kResourceHeaderSize)
        return;
    Put32(f, 12, static_cast<DWORD>(f.size()));
    Put32(f, kResourceChecksumOffset, 0);
    Put32(f, kResourceChecksumOffset, Crc32(f.data(), f.size()));
}

// The offset of the table entry of a resource with an ordinal type and name.
size_t EntryAt(const std::vector<BYTE>& f, DWORD type, DWORD name)
{
    const DWORD count = Get32(f, 16);
    for (DWORD i = 0; i < count; ++i)
    {
        const size_t at = kResourceHeaderSize + i * kResourceEntrySize;
        if (Get32(f, at) == type && Get32(f, at + 4) == name)
            return at;
    }
    throw std::runtime_error("no such entry");
}

size_t DataOf(const std::vector<BYTE>& f, DWORD type, DWORD name)
{
    return Get32(f, EntryAt(f, type, name) + 12);
}

std::shared_ptr<const CResourceContainer> OpenSample()
{
    std::string why;
    auto c = CResourceContainer::Open(samples::SampleContainer(), &why);
    EXPECT_TRUE(c) << why;
    return c;
}
} // namespace

TEST(ResourceKey, ParsesWindowsArguments)
{
    struct Case
    {
        LPCSTR argument;
        bool valid;
        WORD ordinal;
        const char* name;
    };
    const Case cases[] = {
        {MAKEINTRESOURCEA(5), true, 5, ""},
        {"#150", true, 150, ""},
        {"#65535", true, 65535, ""},
        {"png", true, 0, "PNG"},
        {"Logo 2", true, 0, "LOGO 2"},
        {MAKEINTRESOURCEA(0), false, 0, ""},
        {"#0", false, 0, ""},
        {"#", false, 0, ""},
        {"#65536", false, 0, ""},
        {"#12a", false, 0, ""},
        {"", false, 0, ""},
        {"tab\there", false, 0, ""},
    };
    for (const Case& c : cases)
    {
        CResourceKey key;
        const bool ok = CResourceKey::FromArgument(c.argument, key);
        const std::string shown = IS_INTRESOURCE(c.argument) ? "#" + std::to_string((ULONG_PTR)c.argument)
                                                             : std::string(c.argument);
        ASSERT_EQ(ok, c.valid) << shown;
        if (!ok)
            continue;
        EXPECT_EQ(key.Ordinal(), c.ordinal) << shown;
        EXPECT_EQ(key.Name(), c.name) << shown;
    }
}

TEST(ResourceKey, OrdinalsSortBeforeNames)
{
    EXPECT_LT(Id(65535), CResourceKey::FromName("A"));
    EXPECT_LT(Id(2), Id(10));
    EXPECT_LT(CResourceKey::FromName("PNG"), CResourceKey::FromName("RAW"));
    EXPECT_EQ(CResourceKey::FromName("png"), CResourceKey::FromName("PNG"));
}

TEST(ResourceContainer, RoundTripsEveryKind)
{
    auto c = OpenSample();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->Entries().size(), 21u);

    const CResourceEntry* dialog = c->Find(Id(RESOURCE_DIALOG), Id(3347), 1033);
    ASSERT_TRUE(dialog);
    CDlgTemplate dlg;
    ASSERT_TRUE(ParseDialogTemplate(dialog->data, dialog->size, dlg));
    EXPECT_EQ(dlg, samples::AboutDialog());

    const CResourceEntry* version = c->Find(Id(RESOURCE_VERSION), Id(1), 1033);
    ASSERT_TRUE(version);
    EXPECT_EQ(std::vector<BYTE>(version->data, version->data + version->size),
              BuildVersionInfo(samples::SampleVersion()));

    const CResourceEntry* strings = c->Find(Id(RESOURCE_STRING), Id(1), 1033);
    EXPECT_EQ(samples::BlockString(strings, 2), L"Grüße €");
    EXPECT_EQ(samples::BlockString(strings, 3), L"");

    const CResourceEntry* accel = c->Find(Id(RESOURCE_ACCELERATOR), Id(3405), 1033);
    ASSERT_TRUE(accel);
    std::vector<CAcceleratorEntry> keys;
    ASSERT_TRUE(ParseAcceleratorTable(accel->data, accel->size, keys));
    EXPECT_EQ(keys,
              (std::vector<CAcceleratorEntry>{{FVIRTKEY | FCONTROL, 'Z', 32773}, {FVIRTKEY, 0x6B, 32775}}));

    const CResourceEntry* toolbar = c->Find(Id(RESOURCE_TOOLBAR), Id(128), 1033);
    ASSERT_TRUE(toolbar);
    CToolBarResource tb;
    ASSERT_TRUE(ParseToolBarResource(toolbar->data, toolbar->size, tb));
    EXPECT_EQ(tb, (CToolBarResource{16, 15, {32776, 0, 32777, 32778}}));

    const CResourceEntry* cursors = c->Find(Id(RESOURCE_GROUP_CURSOR), Id(3009), 1033);
    ASSERT_TRUE(cursors);
    CIconGroup group;
    ASSERT_TRUE(ParseIconGroup(cursors->data, cursors->size, group));
    EXPECT_EQ(group.kind, kCursorGroupKind);
    ASSERT_EQ(group.entries.size(), 1u);
    EXPECT_EQ(group.entries[0].planesOrHotX, 7);
    EXPECT_EQ(group.entries[0].bitCountOrHotY, 9);

    const CResourceEntry* raw = c->Find(samples::kRaw, Id(729), 1033);
    ASSERT_TRUE(raw);
    EXPECT_EQ(std::vector<BYTE>(raw->data, raw->data + raw->size), samples::RawPixels());
    EXPECT_TRUE(c->Find(samples::kPng, CResourceKey::FromName("LOGO"), 1033));
    EXPECT_EQ(c->FindLanguages(Id(RESOURCE_RCDATA), Id(7)).size(), 3u);
    EXPECT_TRUE(c->HasType(samples::kPng));
    EXPECT_FALSE(c->HasType(Id(RESOURCE_MENU)));
    for (const CResourceEntry& e : c->Entries())
        EXPECT_EQ(reinterpret_cast<uintptr_t>(e.data) % kResourceDataAlignment, 0u);
}

TEST(ResourceContainer, BuilderRefusesDuplicatesAndInvalidKeys)
{
    CResourceContainerBuilder b;
    std::string why;
    EXPECT_TRUE(b.Add(samples::kPng, Id(1), 1033, {1}, &why));
    EXPECT_FALSE(b.Add(CResourceKey::FromName("png"), Id(1), 1033, {2}, &why));
    EXPECT_NE(why.find("duplicate"), std::string::npos);
    EXPECT_TRUE(b.Add(samples::kPng, Id(1), 1031, {2}, &why));
    EXPECT_FALSE(b.Add(Id(0), Id(1), 0, {}, &why));
    EXPECT_FALSE(b.Add(samples::kPng, CResourceKey::FromName("#1"), 0, {}, &why));
}

TEST(ResourceContainer, EmptyContainerAndEmptyResourceOpen)
{
    std::vector<BYTE> file;
    ASSERT_TRUE(CResourceContainerBuilder().Build(file));
    auto empty = CResourceContainer::Open(file);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->Entries().empty());
    EXPECT_FALSE(empty->Find(Id(RESOURCE_STRING), Id(1), 0));

    CResourceContainerBuilder b;
    b.Add(Id(RESOURCE_RCDATA), Id(1), 0, {});
    ASSERT_TRUE(b.Build(file));
    auto one = CResourceContainer::Open(file);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->Entries().at(0).size, 0u);
}

TEST(ResourceContainer, RefusesDamagedFiles)
{
    const DWORD dialog = RESOURCE_DIALOG, strings = RESOURCE_STRING, version = RESOURCE_VERSION,
                rcdata = RESOURCE_RCDATA;
    struct Case
    {
        const char* what;
        std::function<void(std::vector<BYTE>&)> damage;
        bool reseal;
        const char* reason;
    };
    const Case cases[] = {
        {"cut to a header fragment", [](auto& f) { f.resize(31); }, false, "too short"},
        {"last byte cut", [](auto& f) { f.pop_back(); }, false, "recorded size"},
        {"bad magic", [](auto& f) { f[0] = 'X'; }, false, "not a resource container"},
        {"version 2", [](auto& f) { Put32(f, 8, 2); }, true, "unsupported container version"},
        {"data byte flipped", [](auto& f) { f[f.size() - 3] ^= 0x40; }, false, "checksum"},
        {"checksum field changed", [](auto& f) { f[28] ^= 1; }, false, "checksum"},
        {"entry count too large", [](auto& f) { Put32(f, 16, 0x10000000); }, true, "entry table"},
        {"name pool moved", [](auto& f) { Put32(f, 20, Get32(f, 20) + 4); }, true, "name pool"},
        {"name pool too long", [](auto& f) { Put32(f, 24, 0x7FFFFFFF); }, true, "name pool runs past"},
        {"data offset past the end", [&](auto& f) { Put32(f, EntryAt(f, dialog, 3347) + 12, 0xFFFFFFF8); },
         true, "outside the data area"},
        {"data size past the end", [&](auto& f) { Put32(f, EntryAt(f, dialog, 3347) + 16, 0x7FFFFFFF); },
         true, "outside the data area"},
        {"data inside the table", [&](auto& f) { Put32(f, EntryAt(f, dialog, 3347) + 12, 32); }, true,
         "outside the data area"},
        {"misaligned data",
         [&](auto& f) { Put32(f, EntryAt(f, dialog, 3347) + 12, DataOf(f, dialog, 3347) + 4); }, true,
         "not aligned"},
        {"overlapping data", [&](auto& f) { Put32(f, EntryAt(f, version, 1) + 12, DataOf(f, dialog, 3347)); },
         true, "overlap"},
        {"entries out of order", [&](auto& f) { Put32(f, EntryAt(f, rcdata, 7) + 4, 9999); }, true,
         "out of order"},
        {"type ordinal 0", [](auto& f) { Put32(f, kResourceHeaderSize, 0); }, true, "bad type ordinal"},
        {"unknown flags", [](auto& f) { f[kResourceHeaderSize + 10] = 1; }, true, "unknown flags"},
        {"lower-case name", [](auto& f) { f[Get32(f, 20)] = 'p'; }, true, "bad type name"},
        {"name without terminator",
         [](auto& f)
         {
             const size_t end = Get32(f, 20) + Get32(f, 24);
             f[end - 1] = 'X';
         },
         true, "not terminated"},
        {"string block length too large", [&](auto& f) { Put32(f, DataOf(f, strings, 1), 0x40000000); }, true,
         "string 0 runs past"},
        {"string block holds a zero unit", [&](auto& f) { Put32(f, DataOf(f, strings, 1) + 8 + 4, 0); }, true,
         "invalid character"},
        {"dialog signature", [&](auto& f) { f[DataOf(f, dialog, 3347)] = 'X'; }, true,
         "not a dialog template"},
        {"dialog control count", [&](auto& f) { f[DataOf(f, dialog, 3347) + 6] = 200; }, true,
         "control count"},
        {"version signature", [&](auto& f) { f[DataOf(f, version, 1) + 28] ^= 0xFF; }, true, "signature"},
        {"version node length", [&](auto& f) { Put32(f, DataOf(f, version, 1), 0x1000); }, true,
         "length invalid"},
    };
    const std::vector<BYTE> original = samples::SampleContainer();
    for (const Case& c : cases)
    {
        std::vector<BYTE> file = original;
        c.damage(file);
        if (c.reseal)
            Reseal(file);
        std::string why;
        EXPECT_FALSE(CResourceContainer::Open(file, &why)) << c.what;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
    }
}

TEST(ResourceContainer, RefusesGroupsWithoutTheirImages)
{
    const std::vector<BYTE> image = samples::PngBytes();
    struct Case
    {
        WORD imageId;
        DWORD recordedSize;
        const char* reason;
    };
    const Case cases[] = {{2, static_cast<DWORD>(image.size()), "missing image 2"},
                          {1, static_cast<DWORD>(image.size() + 1), "wrong size"}};
    for (const Case& c : cases)
    {
        CResourceContainerBuilder b;
        b.Add(Id(RESOURCE_ICON), Id(1), 1033, image);
        b.Add(Id(RESOURCE_GROUP_ICON), Id(5), 1033,
              BuildIconGroup({kIconGroupKind, {{16, 16, 0, 1, 32, c.recordedSize, c.imageId}}}));
        std::vector<BYTE> file;
        b.Build(file);
        std::string why;
        EXPECT_FALSE(CResourceContainer::Open(file, &why));
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
}

namespace
{
// One random change: a flipped bit, a random byte, an extreme 32-bit value,
// a cut, an inserted or a removed run of bytes.
void Mutate(std::vector<BYTE>& f, std::mt19937& rng)
{
    auto pick = [&](size_t n) { return n ? std::uniform_int_distribution<size_t>(0, n - 1)(rng) : 0; };
    switch (pick(6))
    {
    case 0:
        if (!f.empty())
            f[pick(f.size())] ^= static_cast<BYTE>(1u << pick(8));
        break;
    case 1:
        if (!f.empty())
            f[pick(f.size())] = static_cast<BYTE>(rng());
        break;
    case 2:
        if (f.size() >= 4)
        {
            static const DWORD extremes[] = {0, 1, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0xFFFF, 8, 0x10000};
            Put32(f, pick(f.size() - 3), extremes[pick(8)]);
        }
        break;
    case 3:
        f.resize(pick(f.size() + 1));
        break;
    case 4:
        f.insert(f.begin() + pick(f.size() + 1), pick(16) + 1, static_cast<BYTE>(rng()));
        break;
    default:
        if (!f.empty())
        {
            const size_t at = pick(f.size());
            f.erase(f.begin() + at, f.begin() + std::min(f.size(), at + pick(16) + 1));
        }
        break;
    }
}

// Reads everything an opened container hands out, the way the services do.
size_t Exercise(const CResourceContainer& c)
{
    size_t sum = 0;
    for (const CResourceEntry& e : c.Entries())
    {
        for (DWORD i = 0; i < e.size; ++i)
            sum += e.data[i];
        if (e.type == Id(RESOURCE_STRING))
            for (unsigned k = 0; k < kStringsPerBlock; ++k)
            {
                const WCHAR* text;
                size_t length;
                if (FindBlockString(e.data, e.size, k, text, length))
                    for (size_t j = 0; j < length; ++j)
                        sum += static_cast<size_t>(text[j]);
            }
        if (e.type == Id(RESOURCE_VERSION))
        {
            LPVOID value;
            UINT length;
            sum += VerQueryValueA(e.data, "\\StringFileInfo\\040904b0\\ProductName", &value, &length);
        }
        sum += c.FindLanguages(e.type, e.name).size();
    }
    return sum;
}
} // namespace

TEST(ResourceContainerFuzz, RandomDamageIsRefusedOrStaysInBounds)
{
    std::mt19937 rng(20240611);
    const std::vector<BYTE> original = samples::SampleContainer();
    for (int round = 0; round < 4000; ++round)
    {
        std::vector<BYTE> work = original;
        const int changes = 1 + static_cast<int>(rng() % 4);
        for (int k = 0; k < changes; ++k)
            Mutate(work, rng);
        // Half the rounds reseal the file, so the damage reaches the
        // structural and payload checks instead of the checksum.
        const bool resealed = round % 2 == 1;
        if (resealed)
            Reseal(work);
        const bool changed = work != original;
        // An exact-size copy, so that any read past the end is caught.
        std::vector<BYTE> file(work.begin(), work.end());
        std::string why;
        auto c = CResourceContainer::Open(std::move(file), &why);
        if (!c)
        {
            EXPECT_FALSE(why.empty());
            continue;
        }
        EXPECT_TRUE(resealed || !changed) << "round " << round << ": damage passed the checksum";
        Exercise(*c);
    }
}

TEST(ResourceLayoutFuzz, PayloadReadersStayInBounds)
{
    std::mt19937 rng(7);
    const std::vector<std::pair<const char*, std::vector<BYTE>>> payloads = {
        {"dialog", BuildDialogTemplate(samples::AboutDialog())},
        {"version", BuildVersionInfo(samples::SampleVersion())},
        {"strings", BuildStringBlock({U"a", U"bc", U"", U"def"})},
        {"accelerators", BuildAcceleratorTable({{FVIRTKEY, 'A', 1}, {0, 'b', 2}})},
        {"toolbar", BuildToolBarResource({16, 16, {1, 0, 2}})},
        {"group", BuildIconGroup({kIconGroupKind, {{16, 16, 0, 1, 32, 100, 1}, {32, 32, 0, 1, 32, 200, 2}}})},
    };
    for (const auto& [name, payload] : payloads)
    {
        for (int round = 0; round < 600; ++round)
        {
            std::vector<BYTE> work = payload;
            Mutate(work, rng);
            const std::vector<BYTE> data(work.begin(), work.end());
            CDlgTemplate dlg;
            std::vector<CAcceleratorEntry> keys;
            CToolBarResource tb;
            CIconGroup group;
            ParseDialogTemplate(data.data(), data.size(), dlg);
            ValidateVersionInfo(data.data(), data.size());
            ValidateStringBlock(data.data(), data.size());
            ParseAcceleratorTable(data.data(), data.size(), keys);
            ParseToolBarResource(data.data(), data.size(), tb);
            ParseIconGroup(data.data(), data.size(), group);
            // A version block handed to VerQueryValueA is at least as long
            // as its root records (GetFileVersionInfoA sees to that).
            DWORD rootLength = 0;
            if (data.size() >= 4)
                std::memcpy(&rootLength, data.data(), 4);
            if (data.size() >= 4 && rootLength <= data.size())
            {
                LPVOID value;
                UINT length;
                for (const char* path :
                     {"\\VarFileInfo\\Translation", "\\StringFileInfo\\040904b0\\ProductName"})
                {
                    if (!VerQueryValueA(data.data(), path, &value, &length))
                        continue;
                    for (UINT i = 0; i < length; ++i)
                        (void)static_cast<const volatile BYTE*>(value)[i];
                }
            }
        }
    }
}

TEST(DialogTemplate, RefusesWhatTheLayoutCannotHold)
{
    struct Case
    {
        const char* what;
        std::function<void(CDlgTemplate&)> change;
    };
    const Case cases[] = {
        {"control without class", [](CDlgTemplate& d) { d.items[0].className.clear(); }},
        {"zero byte in caption", [](CDlgTemplate& d) { d.caption = std::string("a\0b", 3); }},
        {"invalid UTF-8", [](CDlgTemplate& d) { d.items[0].text.text = "\xC3"; }},
        {"typeface without size", [](CDlgTemplate& d) { d.pointSize = 0; }},
        {"caption too long", [](CDlgTemplate& d) { d.caption.assign(0xFFFF, 'x'); }},
        {"italic not 0 or 1", [](CDlgTemplate& d) { d.italic = 2; }},
    };
    for (const Case& c : cases)
    {
        CDlgTemplate dlg = samples::AboutDialog();
        c.change(dlg);
        EXPECT_FALSE(CheckDialogTemplate(dlg)) << c.what;
    }
    EXPECT_TRUE(CheckDialogTemplate(samples::AboutDialog()));
}
