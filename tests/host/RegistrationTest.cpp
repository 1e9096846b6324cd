// The registration and terminology resources byte for byte, and what a host
// reads from them.
#include "Registration.h"

#include "FilterRecord.h"
#include "PiPL.h"
#include "RegistrationBytes.h"

#include <gtest/gtest.h>

using namespace registration_bytes;

TEST(Registration, PiPLIsByteForByteTheRegistration)
{
    EXPECT_EQ(BuildRegistrationResource(), ExpectedPiPL());
}

TEST(Registration, TerminologyIsByteForByteTheScriptingDescription)
{
    EXPECT_EQ(BuildTerminologyResource(), ExpectedTerminology());
}

TEST(Registration, AHostReadsTheEntryPointModesAndEnableRule)
{
    const std::vector<BYTE> bytes = BuildRegistrationResource();
    std::vector<CPiPLProperty> properties;
    std::string why;
    ASSERT_TRUE(ParsePiPL(bytes.data(), bytes.size(), &properties, &why)) << why;
    ASSERT_EQ(properties.size(), 11u);
    const uint32_t order[] = {kPiPLKeyKind,        kPiPLKeyName,         kPiPLKeyCategory,
                              kPiPLKeyVersion,     kPiPLKeyEntryPoint64, kPiPLKeyModes,
                              kPiPLKeyTerminology, kPiPLKeyEnableRule,   kPiPLKeyMaxSize,
                              kPiPLKeyFilterFill,  kPiPLKeyFilterCases};
    for (size_t i = 0; i < 11; ++i)
        EXPECT_EQ(properties[i].key, order[i]) << i;

    EXPECT_EQ(PiPLValue32(*FindPiPLProperty(properties, kPiPLKeyKind)), kPiPLKindFilter);
    EXPECT_EQ(PiPLPascalString(*FindPiPLProperty(properties, kPiPLKeyName)), "Orbryn 2 Zent...");
    EXPECT_EQ(PiPLPascalString(*FindPiPLProperty(properties, kPiPLKeyCategory)), "Vantrel");
    EXPECT_EQ(PiPLValue32(*FindPiPLProperty(properties, kPiPLKeyVersion)), 4u << 16);
    EXPECT_EQ(PiPLCString(*FindPiPLProperty(properties, kPiPLKeyEntryPoint64)), "ENTRYPOINT");
    const std::string rule = PiPLCString(*FindPiPLProperty(properties, kPiPLKeyEnableRule));
    for (int mode = 0; mode < kHostModeCount; ++mode)
    {
        const bool accepted = mode == 1 || mode == 3 || mode == 10 || mode == 11;
        EXPECT_EQ(EvaluateEnableRule(rule, mode), int(accepted)) << mode;
    }
    EXPECT_TRUE(PiPLSupportsMode(*FindPiPLProperty(properties, kPiPLKeyModes), 9)) << "Lab is flagged";
    EXPECT_EQ(EvaluateEnableRule(rule, 9), 0) << "but the rule refuses it";
}
