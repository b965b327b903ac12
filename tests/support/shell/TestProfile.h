/// @file
/// A game's profile as the tests see one: the framework profile with two
/// fields of its own after the volumes, recording which virtual steps ran.
#pragma once

#include "framework/ProfileBase.h"

#include <cstdint>
#include <string>
#include <vector>

namespace TestSupport
{

class TestProfile : public GameFramework::ProfileBase
{
public:
    /// A new profile for `name`, saved at once.
    TestProfile(const std::wstring& name, const std::string& folder);
    /// A profile read from `fileName`; throws Nerovane::Error when it cannot be read.
    TestProfile(const std::string& fileName, const std::string& folder);

    void Reset() override;
    void Write(Nerovane::FileBinary& file) override;
    void Read(Nerovane::FileBinary& file) override;
    void WriteSettings(Nerovane::FileBinary& file) override;
    void ReadSettings(Nerovane::FileBinary& file) override;

    /// Written after the volumes, in this order.
    std::int32_t days = 7;
    std::uint8_t flag = 1;
    /// "Reset", "Write", "WriteSettings", ... in the order they ran.
    std::vector<std::string> calls;
};

} // namespace TestSupport
