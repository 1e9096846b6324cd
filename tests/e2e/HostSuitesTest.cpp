// The host's handle and descriptor suites as a plug-in calls them: through
// the procedure tables of the filter record.
#include "HostDescriptors.h"
#include "HostHandles.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
class HostSuitesTest : public ::testing::Test
{
  protected:
    void TearDown() override
    {
        EXPECT_EQ(OpenDescriptorTokens(), 0u);
        DisposeAllHostHandles();
    }

    HostHandleProcs& h = *HostHandleSuite();
    HostReadDescriptorProcs& r = *HostReadDescriptorSuite();
    HostWriteDescriptorProcs& w = *HostWriteDescriptorSuite();
};

// Every slot of a procedure table, as raw pointers.
template <typename Suite> std::vector<const void*> Slots(const Suite& suite, size_t count)
{
    std::vector<const void*> slots(count);
    std::memcpy(slots.data(), reinterpret_cast<const char*>(&suite) + 4, count * sizeof(void*));
    return slots;
}
} // namespace

TEST_F(HostSuitesTest, SuitesAreCompleteAndOfTheKnownVersions)
{
    EXPECT_EQ(h.handleProcsVersion, kHandleProcsVersion);
    EXPECT_EQ(h.numHandleProcs, kHandleProcsCount);
    EXPECT_EQ(r.readDescriptorProcsVersion, kReadDescriptorProcsVersion);
    EXPECT_EQ(r.numReadDescriptorProcs, kReadDescriptorProcsCount);
    EXPECT_EQ(w.writeDescriptorProcsVersion, kWriteDescriptorProcsVersion);
    EXPECT_EQ(w.numWriteDescriptorProcs, kWriteDescriptorProcsCount);
    for (const void* slot : Slots(h, kHandleProcsCount))
        EXPECT_NE(slot, nullptr);
    for (const void* slot : Slots(r, kReadDescriptorProcsCount))
        EXPECT_NE(slot, nullptr);
    for (const void* slot : Slots(w, kWriteDescriptorProcsCount))
        EXPECT_NE(slot, nullptr);
}

TEST_F(HostSuitesTest, Handles)
{
    HostHandle a = h.newProc(5);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(h.getSizeProc(a), 5);
    char* p = h.lockProc(a, 1);
    ASSERT_EQ(p, *a);
    EXPECT_EQ(std::string(p, 5), std::string(5, '\0'));
    std::memcpy(p, "abcde", 5);
    EXPECT_NE(h.setSizeProc(a, 100), noErr) << "a locked block cannot move";
    h.unlockProc(a);
    EXPECT_EQ(h.setSizeProc(a, 8), noErr);
    EXPECT_EQ(h.getSizeProc(a), 8);
    EXPECT_EQ(std::memcmp(*a, "abcde\0\0\0", 8), 0);
    EXPECT_EQ(h.setSizeProc(a, -1), paramErr);
    EXPECT_EQ(h.newProc(-1), nullptr);

    // Handles the host never made are refused or left alone.
    char* block = nullptr;
    HostHandle stranger = &block;
    EXPECT_EQ(h.getSizeProc(stranger), 0);
    EXPECT_EQ(h.lockProc(stranger, 0), nullptr);
    EXPECT_EQ(h.setSizeProc(stranger, 4), nilHandleErr);
    EXPECT_EQ(h.setSizeProc(nullptr, 4), nilHandleErr);
    h.disposeProc(stranger);
    h.disposeRegularHandleProc(stranger);
    h.disposeProc(nullptr);

    const size_t live = LiveHostHandles();
    h.disposeProc(a);
    EXPECT_EQ(LiveHostHandles(), live - 1);
    h.disposeProc(a); // twice: ignored
    EXPECT_EQ(h.getSizeProc(a), 0);
}

TEST_F(HostSuitesTest, WrittenValuesReadBackWithTheirTypes)
{
    WriteDescriptorToken token = w.openWriteDescriptorProc();
    ASSERT_NE(token, nullptr);
    const double pi = 3.25, width = 12.5;
    EXPECT_EQ(w.putIntegerProc(token, FourCC("keyR"), 5), noErr);
    EXPECT_EQ(w.putFloatProc(token, FourCC("keyS"), &pi), noErr);
    EXPECT_EQ(w.putBooleanProc(token, FourCC("keyP"), 7), noErr);
    EXPECT_EQ(w.putUnitFloatProc(token, FourCC("Wdth"), FourCC("#Pxl"), &width), noErr);
    EXPECT_EQ(w.putEnumeratedProc(token, FourCC("Md  "), FourCC("BlnM"), FourCC("Nrml")), noErr);
    EXPECT_EQ(w.putClassProc(token, FourCC("Clss"), FourCC("Lyr ")), noErr);
    EXPECT_EQ(w.putCountProc(token, FourCC("Cnt "), 9), noErr);
    const uint8_t name[] = {3, 'a', 'b', 'c'};
    EXPECT_EQ(w.putStringProc(token, FourCC("Nm  "), name), noErr);
    DescriptorSimpleReference reference{};
    reference.desiredClass = FourCC("Lyr ");
    reference.keyData.index = 4;
    EXPECT_EQ(w.putSimpleReferenceProc(token, FourCC("null"), &reference), noErr);
    CDescriptor inner;
    inner.Set(CDescItem::MakeInteger(FourCC("Hrzn"), 12));
    HostDescriptorHandle innerHandle = NewDescriptorHandle(inner);
    EXPECT_EQ(w.putObjectProc(token, FourCC("Ofst"), FourCC("Pnt "), innerHandle), noErr);
    h.disposeProc(innerHandle);
    EXPECT_EQ(w.putIntegerProc(token, FourCC("keyR"), 6), noErr); // the last value counts
    HostDescriptorHandle descriptor = nullptr;
    ASSERT_EQ(w.closeWriteDescriptorProc(token, &descriptor), noErr);
    ASSERT_NE(descriptor, nullptr);

    DescriptorKeyID keys[] = {FourCC("keyR"), FourCC("keyS"), 0};
    ReadDescriptorToken reader = r.openReadDescriptorProc(descriptor, keys);
    ASSERT_NE(reader, nullptr);
    DescriptorKeyID key = 0;
    DescriptorTypeID type = 0;
    int32_t flags = -1;
    auto next = [&](const char(&expected)[5])
    {
        ASSERT_TRUE(r.getKeyProc(reader, &key, &type, &flags));
        EXPECT_EQ(key, FourCC(expected));
        EXPECT_EQ(flags, 0);
    };
    int32_t integer = 0;
    double number = 0;
    uint8_t boolean = 0;
    DescriptorUnitID unit = 0;
    uint32_t count = 0;

    next("keyR");
    EXPECT_EQ(type, kDescTypeInteger);
    EXPECT_EQ(r.getIntegerProc(reader, &integer), noErr);
    EXPECT_EQ(integer, 6);
    EXPECT_EQ(r.getFloatProc(reader, &number), noErr); // an integer reads as a float
    EXPECT_EQ(number, 6.0);
    EXPECT_EQ(r.getPinnedIntegerProc(reader, 0, 4, &integer), noErr);
    EXPECT_EQ(integer, 4);
    next("keyS");
    EXPECT_EQ(type, kDescTypeFloat);
    const double low = 0.0, high = 3.0;
    EXPECT_EQ(r.getPinnedFloatProc(reader, &low, &high, &number), noErr);
    EXPECT_EQ(number, 3.0);
    next("keyP");
    EXPECT_EQ(type, kDescTypeBoolean);
    EXPECT_EQ(r.getBooleanProc(reader, &boolean), noErr);
    EXPECT_EQ(boolean, 1);
    next("Wdth");
    EXPECT_EQ(r.getUnitFloatProc(reader, &unit, &number), noErr);
    EXPECT_EQ(unit, FourCC("#Pxl"));
    EXPECT_EQ(number, 12.5);
    next("Md  ");
    EXPECT_EQ(type, FourCC("BlnM"));
    DescriptorEnumID value = 0;
    EXPECT_EQ(r.getEnumeratedProc(reader, &value), noErr);
    EXPECT_EQ(value, FourCC("Nrml"));
    next("Clss");
    DescriptorClassID cls = 0;
    EXPECT_EQ(r.getClassProc(reader, &cls), noErr);
    EXPECT_EQ(cls, FourCC("Lyr "));
    next("Cnt ");
    EXPECT_EQ(r.getCountProc(reader, &count), noErr);
    EXPECT_EQ(count, 9u);
    next("Nm  ");
    uint8_t text[256] = {};
    EXPECT_EQ(r.getStringProc(reader, text), noErr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), "abc");
    HostHandle textHandle = nullptr;
    EXPECT_EQ(r.getTextProc(reader, &textHandle), noErr);
    EXPECT_EQ(h.getSizeProc(textHandle), 3);
    h.disposeProc(textHandle);
    next("null");
    DescriptorSimpleReference back{};
    EXPECT_EQ(r.getSimpleReferenceProc(reader, &back), noErr);
    EXPECT_EQ(back.desiredClass, FourCC("Lyr "));
    EXPECT_EQ(back.keyData.index, 4);
    next("Ofst");
    HostDescriptorHandle object = nullptr;
    EXPECT_EQ(r.getObjectProc(reader, &cls, &object), noErr);
    EXPECT_EQ(cls, FourCC("Pnt "));
    CDescriptor nested;
    ASSERT_TRUE(ReadDescriptorHandle(object, nested));
    EXPECT_EQ(nested.Find(FourCC("Hrzn"))->integer, 12);
    h.disposeProc(object);
    EXPECT_FALSE(r.getKeyProc(reader, &key, &type, &flags));
    EXPECT_EQ(r.closeReadDescriptorProc(reader), noErr);
    h.disposeProc(descriptor);
}

TEST_F(HostSuitesTest, MissingKeysWrongTypesAndStrangeTokens)
{
    CDescriptor d;
    d.Set(CDescItem::MakeFloat(FourCC("keyS"), 2.5));
    HostDescriptorHandle descriptor = NewDescriptorHandle(d);

    // A key asked for and never delivered.
    DescriptorKeyID keys[] = {FourCC("keyS"), FourCC("keyR"), 0};
    ReadDescriptorToken reader = r.openReadDescriptorProc(descriptor, keys);
    DescriptorKeyID key = 0;
    DescriptorTypeID type = 0;
    ASSERT_TRUE(r.getKeyProc(reader, &key, &type, nullptr));
    EXPECT_EQ(r.closeReadDescriptorProc(reader), errMissingParameter);

    // A value read with the getter of another type.
    reader = r.openReadDescriptorProc(descriptor, nullptr);
    ASSERT_TRUE(r.getKeyProc(reader, &key, &type, nullptr));
    int32_t integer = 0;
    uint8_t boolean = 0;
    EXPECT_EQ(r.getIntegerProc(reader, &integer), paramErr); // 2.5 has no whole value
    EXPECT_EQ(r.getBooleanProc(reader, &boolean), paramErr);
    EXPECT_EQ(r.getIntegerProc(reader, nullptr), paramErr);
    EXPECT_EQ(r.closeReadDescriptorProc(reader), paramErr);

    // Before the first key there is no value to read.
    reader = r.openReadDescriptorProc(descriptor, nullptr);
    double number = 0;
    EXPECT_EQ(r.getFloatProc(reader, &number), paramErr);
    EXPECT_EQ(r.closeReadDescriptorProc(reader), paramErr);

    // No descriptor, a handle holding no descriptor, closed tokens.
    EXPECT_EQ(r.openReadDescriptorProc(nullptr, keys), nullptr);
    HostHandle junk = h.newProc(3);
    EXPECT_EQ(r.openReadDescriptorProc(junk, keys), nullptr);
    EXPECT_EQ(r.closeReadDescriptorProc(reader), paramErr);
    EXPECT_FALSE(r.getKeyProc(reader, &key, &type, nullptr));
    WriteDescriptorToken writer = w.openWriteDescriptorProc();
    EXPECT_EQ(w.putTextProc(writer, FourCC("Nm  "), nullptr), nilHandleErr);
    EXPECT_EQ(w.putObjectProc(writer, FourCC("Ofst"), FourCC("Pnt "), junk), paramErr);
    HostDescriptorHandle written = nullptr;
    EXPECT_EQ(w.closeWriteDescriptorProc(writer, &written), noErr);
    EXPECT_EQ(w.putIntegerProc(writer, FourCC("keyR"), 1), paramErr);
    EXPECT_EQ(w.closeWriteDescriptorProc(writer, &written), paramErr);
}
