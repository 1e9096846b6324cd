// The scripting descriptor: what Prepare reads from a recorded step and what
// Finish writes for the host to record.
#include "ScriptingDescriptor.h"

#include "FakeHostSuites.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
ScriptedValues Sample()
{
    ScriptedValues v;
    v.Radius = 3;
    v.EdgeSharpness = 40;
    v.LineContrast = 120;
    v.PreventNoiseAmplification = true;
    v.NoiseFactor = 80;
    v.NoiseLevel = 2.5f;
    v.RemoveJPEG = false;
    return v;
}

bool Same(const ScriptedValues& a, const ScriptedValues& b)
{
    return a.Radius == b.Radius && a.EdgeSharpness == b.EdgeSharpness && a.LineContrast == b.LineContrast &&
           a.PreventNoiseAmplification == b.PreventNoiseAmplification && a.NoiseFactor == b.NoiseFactor &&
           a.NoiseLevel == b.NoiseLevel && a.RemoveJPEG == b.RemoveJPEG;
}

class DescriptorTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        host.Attach(record);
        globals.status = &status;
        globals.record = &record;
    }

    FakeHostSuites host;
    FilterRecord record{};
    int16_t status = 0;
    PluginGlobals globals{};
};
} // namespace

TEST_F(DescriptorTest, SuitesCountOnlyAtVersionZeroAndComplete)
{
    EXPECT_TRUE(DescriptorSuitesAvailable(&host.descriptorParameters));
    EXPECT_FALSE(DescriptorSuitesAvailable(nullptr));
    struct
    {
        const char* what;
        void (*spoil)(FakeHostSuites&);
    } const cases[] = {
        {"parameters version 1",
         [](FakeHostSuites& h) { h.descriptorParameters.descriptorParametersVersion = 1; }},
        {"no read suite", [](FakeHostSuites& h) { h.descriptorParameters.readDescriptorProcs = nullptr; }},
        {"no write suite", [](FakeHostSuites& h) { h.descriptorParameters.writeDescriptorProcs = nullptr; }},
        {"read version 1", [](FakeHostSuites& h) { h.readProcs.readDescriptorProcsVersion = 1; }},
        {"write version 1", [](FakeHostSuites& h) { h.writeProcs.writeDescriptorProcsVersion = 1; }},
        {"17 readers", [](FakeHostSuites& h) { h.readProcs.numReadDescriptorProcs = 17; }},
        {"15 writers", [](FakeHostSuites& h) { h.writeProcs.numWriteDescriptorProcs = 15; }},
        {"last getter missing", [](FakeHostSuites& h) { h.readProcs.getPinnedUnitFloatProc = nullptr; }},
        {"last putter missing", [](FakeHostSuites& h) { h.writeProcs.putScopedObjectProc = nullptr; }},
    };
    for (const auto& c : cases)
    {
        FakeHostSuites spoilt;
        c.spoil(spoilt);
        EXPECT_FALSE(DescriptorSuitesAvailable(&spoilt.descriptorParameters)) << c.what;
    }
}

TEST_F(DescriptorTest, ReadsTheSevenKeysAndAnswersWhetherTheDialogIsAsked)
{
    record.descriptorParameters->descriptor = host.MakeDescriptor(
        {DescInteger(kKeyRadius, 5), DescInteger(kKeyEdgeSharpness, 60), DescInteger(kKeyLineContrast, 250),
         DescBoolean(kKeyPreventNoise, true), DescInteger(kKeyNoiseFactor, 150),
         DescFloat(kKeyNoiseLevel, 12.75), DescBoolean(kKeyRemoveJpeg, true)});
    for (int16_t playInfo : {HOST_DIALOG_DONT_DISPLAY, HOST_DIALOG_SILENT, HOST_DIALOG_DISPLAY})
    {
        ScriptedValues v;
        HostDescriptorHandle descriptor = record.descriptorParameters->descriptor;
        record.descriptorParameters->playInfo = playInfo;
        const bool dialog = ReadScriptingDescriptor(&globals, v);
        EXPECT_EQ(dialog, playInfo == HOST_DIALOG_DISPLAY);
        if (playInfo != HOST_DIALOG_DONT_DISPLAY)
            continue;
        EXPECT_EQ(v.Radius, 5);
        EXPECT_EQ(v.EdgeSharpness, 60);
        EXPECT_EQ(v.LineContrast, 250);
        EXPECT_TRUE(v.PreventNoiseAmplification);
        EXPECT_EQ(v.NoiseFactor, 150);
        EXPECT_EQ(v.NoiseLevel, 12.75f);
        EXPECT_TRUE(v.RemoveJPEG);
        EXPECT_FALSE(host.IsLive(descriptor)) << "read descriptors go back to the host";
        EXPECT_EQ(HostDescriptorHandle(record.descriptorParameters->descriptor), nullptr);
        EXPECT_EQ(host.readerKeys, (std::vector<DescriptorKeyID>{
                                       kKeyRadius, kKeyEdgeSharpness, kKeyLineContrast, kKeyPreventNoise,
                                       kKeyNoiseFactor, kKeyNoiseLevel, kKeyRemoveJpeg}));
        EXPECT_EQ(status, 0) << "a missing-parameter close is not a failure";
    }
}

TEST_F(DescriptorTest, KeysTheDescriptorLacksKeepTheirValues)
{
    record.descriptorParameters->descriptor = host.MakeDescriptor({DescInteger(kKeyRadius, 5)});
    ScriptedValues v = Sample();
    ReadScriptingDescriptor(&globals, v);
    ScriptedValues expected = Sample();
    expected.Radius = 5;
    EXPECT_TRUE(Same(v, expected));
}

TEST_F(DescriptorTest, ListedKeysWithoutAValueTakeTheirDefaults)
{
    record.descriptorParameters->descriptor = host.MakeDescriptor(
        {DescEmpty(kKeyRadius, kDescTypeInteger), DescEmpty(kKeyEdgeSharpness, kDescTypeInteger),
         DescEmpty(kKeyLineContrast, kDescTypeInteger), DescEmpty(kKeyPreventNoise, kDescTypeBoolean),
         DescEmpty(kKeyNoiseFactor, kDescTypeInteger), DescEmpty(kKeyNoiseLevel, kDescTypeFloat),
         DescEmpty(kKeyRemoveJpeg, kDescTypeBoolean)});
    ScriptedValues v = Sample();
    v.RemoveJPEG = true;
    ReadScriptingDescriptor(&globals, v);
    EXPECT_EQ(v.Radius, 1);
    EXPECT_EQ(v.EdgeSharpness, 100);
    EXPECT_EQ(v.LineContrast, 100);
    EXPECT_FALSE(v.PreventNoiseAmplification);
    EXPECT_EQ(v.NoiseFactor, 100);
    EXPECT_EQ(v.NoiseLevel, 5.0f);
    EXPECT_FALSE(v.RemoveJPEG);
}

TEST_F(DescriptorTest, NonFiniteOrOversizedSigmaCountsAsMissing)
{
    const double refused[] = {std::nan(""), INFINITY, -INFINITY, 1e300, -1e40};
    for (double sigma : refused)
    {
        record.descriptorParameters->descriptor =
            host.MakeDescriptor({DescFloat(kKeyNoiseLevel, sigma), DescInteger(kKeyRadius, 4)});
        ScriptedValues v = Sample();
        ReadScriptingDescriptor(&globals, v);
        ScriptedValues expected = Sample();
        expected.Radius = 4;
        EXPECT_TRUE(Same(v, expected)) << sigma << " gave " << v.NoiseLevel;
    }
}

TEST_F(DescriptorTest, OtherKeysAreSkipped)
{
    FakeDescValue other = DescInteger(0x6F746872, 99); // 'othr'
    record.descriptorParameters->descriptor = host.MakeDescriptor({other, DescInteger(kKeyNoiseFactor, 7)});
    ScriptedValues v = Sample();
    ReadScriptingDescriptor(&globals, v);
    ScriptedValues expected = Sample();
    expected.NoiseFactor = 7;
    EXPECT_TRUE(Same(v, expected));
}

TEST_F(DescriptorTest, NoDescriptorOrNoSuitesReadsNothing)
{
    ScriptedValues v = Sample();
    EXPECT_FALSE(ReadScriptingDescriptor(&globals, v)) << "no descriptor: no reader, playInfo decides";
    EXPECT_EQ(host.readersOpened, 0);
    EXPECT_TRUE(Same(v, Sample()));

    record.descriptorParameters = nullptr;
    EXPECT_TRUE(ReadScriptingDescriptor(&globals, v)) << "without suites the dialog is shown";
    EXPECT_TRUE(Same(v, Sample()));
}

TEST_F(DescriptorTest, CloseFailuresGoToTheStatusWordOnly)
{
    record.descriptorParameters->descriptor = host.MakeDescriptor({DescInteger(kKeyRadius, 4)});
    host.closeReadResult = paramErr;
    ScriptedValues v;
    ReadScriptingDescriptor(&globals, v);
    EXPECT_EQ(status, paramErr);
    EXPECT_EQ(v.Radius, 4);
}

TEST_F(DescriptorTest, DescriptorsAreLeftToAHostWithoutHandleSuite)
{
    HostDescriptorHandle descriptor = host.MakeDescriptor({DescInteger(kKeyRadius, 4)});
    record.descriptorParameters->descriptor = descriptor;
    record.handleProcs = nullptr;
    ScriptedValues v;
    ReadScriptingDescriptor(&globals, v);
    EXPECT_EQ(v.Radius, 4);
    EXPECT_TRUE(host.IsLive(descriptor)) << "never freed as a handle of the plug-in's own";
    EXPECT_EQ(HostDescriptorHandle(record.descriptorParameters->descriptor), nullptr);
}

TEST_F(DescriptorTest, WritesAllSevenKeysInOrderAndReplacesTheDescriptor)
{
    HostDescriptorHandle previous = host.MakeDescriptor({DescInteger(kKeyRadius, 1)});
    record.descriptorParameters->descriptor = previous;
    ScriptedValues v = Sample();
    v.NoiseLevel = 12.75f;
    WriteScriptingDescriptor(&globals, v);

    EXPECT_FALSE(host.IsLive(previous));
    HostDescriptorHandle written = record.descriptorParameters->descriptor;
    ASSERT_TRUE(host.IsLive(written));
    EXPECT_EQ(record.descriptorParameters->recordInfo, HOST_DIALOG_DONT_DISPLAY);
    const std::vector<FakeDescValue> values = host.Values(written);
    ASSERT_EQ(values.size(), 7u);
    const DescriptorKeyID order[] = {kKeyRadius,      kKeyEdgeSharpness, kKeyLineContrast, kKeyPreventNoise,
                                     kKeyNoiseFactor, kKeyNoiseLevel,    kKeyRemoveJpeg};
    const DescriptorTypeID types[] = {kDescTypeInteger, kDescTypeInteger, kDescTypeInteger, kDescTypeBoolean,
                                      kDescTypeInteger, kDescTypeFloat,   kDescTypeBoolean};
    for (size_t i = 0; i < 7; ++i)
    {
        EXPECT_EQ(values[i].key, order[i]) << i;
        EXPECT_EQ(values[i].type, types[i]) << i;
    }
    EXPECT_EQ(values[0].integer, 3);
    EXPECT_EQ(values[1].integer, 40);
    EXPECT_EQ(values[2].integer, 120);
    EXPECT_TRUE(values[3].boolean);
    EXPECT_EQ(values[4].integer, 80);
    EXPECT_EQ(values[5].number, 12.75);
    EXPECT_FALSE(values[6].boolean);

    // What was written reads back the same.
    ScriptedValues back;
    ReadScriptingDescriptor(&globals, back);
    EXPECT_TRUE(Same(back, v));
}

TEST_F(DescriptorTest, WritingWithoutSuitesDoesNothing)
{
    record.descriptorParameters->writeDescriptorProcs->numWriteDescriptorProcs = 3;
    WriteScriptingDescriptor(&globals, Sample());
    EXPECT_EQ(host.writersOpened, 0);
    EXPECT_EQ(HostDescriptorHandle(record.descriptorParameters->descriptor), nullptr);
}
