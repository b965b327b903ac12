/*
 * Checks the table of key names and the two maps the controls build from it, name to code and code
 * to name. Its first kMouseButtonRows rows are mouse buttons, whose codes overlap keyboard codes,
 * so uniqueness of codes and the round trip hold just for the rows after them.
 */
#include "ControlsFixture.h"

#include "input/KeyNames.h"

#include <cctype>
#include <set>

namespace
{

using InputTesting::ControlsFixture;
using Nerovane::kKeyNames;
using Nerovane::kMouseButtonRows;

TEST(KeyNames, KeyboardCodesAreDistinctAndNamesUpperCase)
{
    std::set<std::int32_t> codes;
    std::set<std::string_view> names;
    for (std::size_t row = 0; row < kKeyNames.size(); ++row)
    {
        EXPECT_TRUE(names.insert(kKeyNames[row].name).second) << kKeyNames[row].name;
        // The cast matters because islower is undefined for negative char values.
        for (const char c : kKeyNames[row].name)
            EXPECT_FALSE(std::islower(static_cast<unsigned char>(c))) << kKeyNames[row].name;
        if (row >= kMouseButtonRows)
        {
            EXPECT_TRUE(codes.insert(kKeyNames[row].code).second) << kKeyNames[row].name;
        }
    }
    EXPECT_EQ(names.size(), 108u);
}

using KeyNameMaps = ControlsFixture;

TEST_F(KeyNameMaps, KeyboardNamesRoundTripAndSharedCodesNameTheKeyboardKey)
{
    const auto& controls = Create();
    ASSERT_EQ(controls.keyCodes.size(), 108u);
    for (std::size_t row = kMouseButtonRows; row < kKeyNames.size(); ++row)
    {
        const std::string name(kKeyNames[row].name);
        const auto code = controls.keyCodes.at(name);
        EXPECT_EQ(controls.keyNamesByCode.at(code), name);
    }
    EXPECT_EQ(controls.keyCodes.at("MOUSE1"), 0);
    EXPECT_EQ(controls.keyNamesByCode.at(0), "MOUSE1");
    const char* shared[] = {"ESCAPE", "1", "2", "3", "4", "5", "6"};
    // Codes 1 to 7 belong to a mouse button and a keyboard key at once, and the keyboard name has
    // to win. Code 0 has no keyboard key, so MOUSE1 keeps it.
    for (int code = 1; code <= 7; ++code)
        EXPECT_EQ(controls.keyNamesByCode.at(code), shared[code - 1]);
    EXPECT_EQ(controls.keyNamesByCode.at(DIK_RBRACKET), "");
    EXPECT_EQ(controls.keyNamesByCode.at(DIK_BACKSLASH), "\\");
}

} // namespace
