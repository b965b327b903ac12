/// @file
/// The café's player profile: the framework's profile (name, volumes, progress,
/// best times) and, after its volumes in the same "PTPRF" file, the café's own
/// state, little endian:
///   u32 flags, u32 days, u32 money, f32 mood, u32 tips,
///   u32 upgrade count, the upgrades, u32 house part count, the house parts,
///   u32 lastBuildDay;
/// each list entry a byte k = length + 1, the characters and a zero byte (read
/// up to its first zero byte, so an entry without one reads the same).
/// The last day's figures and the two hub fields live only in memory.
///
/// The game changes fields through the setters and then calls Save, as for the
/// framework's fields; ResetGame and SetMood save themselves.
#pragma once

#include "framework/ProfileBase.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Pastrino
{

class Profile : public GameFramework::ProfileBase
{
public:
    /// A new game for `name`, saved at once.
    Profile(const std::wstring& name, const std::string& folder);
    /// The profile of `fileName` in the "profiles" folder; throws Nerovane::Error when it cannot be read.
    Profile(const std::string& fileName, const std::string& folder);

    /// The new-game values, then the framework's Create.
    void Create(const std::wstring& name) override;
    /// The framework's Load; the fields that are never stored start afresh.
    void Load(const std::string& fileName) override;
    void Write(Nerovane::FileBinary& file) override;
    /// Lists are read entry by entry: a lying count ends at the first short read.
    void Read(Nerovane::FileBinary& file) override;

    /// The café's fields to their new-game values, both lists emptied; saves. The framework's fields stay.
    void ResetGame();
    /// Clamped to [0, 1].
    float GetMood() const;
    /// A negative value stores 0; no upper clamp. Saves.
    void SetMood(float value);
    std::size_t GetUpgradeCount() const { return upgrades.size(); }
    std::size_t GetHousePartCount() const { return houseParts.size(); }

    std::uint32_t GetFlags() const { return flags; }
    std::uint32_t GetDays() const { return days; }
    std::uint32_t GetMoney() const { return money; }
    /// The stored value, unclamped.
    float GetStoredMood() const { return mood; }
    std::uint32_t GetTips() const { return tips; }
    const std::vector<std::string>& GetUpgrades() const { return upgrades; }
    std::int32_t GetHubValue() const { return hubValue; }
    const std::vector<std::string>& GetHouseParts() const { return houseParts; }
    std::uint32_t GetLastBuildDay() const { return lastBuildDay; }
    std::uint8_t GetDayFlag() const { return dayFlag; }
    std::uint32_t GetDaySales() const { return daySales; }
    std::uint32_t GetDayTips() const { return dayTips; }
    std::int32_t GetDayAverage() const { return dayAverage; }
    std::uint32_t GetDayServed() const { return dayServed; }
    std::uint32_t GetDayCustomers() const { return dayCustomers; }
    float GetDayMood() const { return dayMood; }
    std::uint32_t GetHubCounter() const { return hubCounter; }

    void SetFlags(std::uint32_t value) { flags = value; }
    void SetDays(std::uint32_t value) { days = value; }
    void SetMoney(std::uint32_t value) { money = value; }
    void SetTips(std::uint32_t value) { tips = value; }
    /// Appended in buying order.
    void AddUpgrade(const std::string& name) { upgrades.push_back(name); }
    void SetHubValue(std::int32_t value) { hubValue = value; }
    /// Appended in building order.
    void AddHousePart(const std::string& name) { houseParts.push_back(name); }
    void SetLastBuildDay(std::uint32_t value) { lastBuildDay = value; }
    void SetDayFlag(std::uint8_t value) { dayFlag = value; }
    void SetDaySales(std::uint32_t value) { daySales = value; }
    void SetDayTips(std::uint32_t value) { dayTips = value; }
    void SetDayAverage(std::int32_t value) { dayAverage = value; }
    void SetDayServed(std::uint32_t value) { dayServed = value; }
    void SetDayCustomers(std::uint32_t value) { dayCustomers = value; }
    void SetDayMood(float value) { dayMood = value; }
    void SetHubCounter(std::uint32_t value) { hubCounter = value; }

private:
    void SetNewGameValues();
    /// What a loaded profile starts with before its first day in this run.
    void ForgetRunFields();

    std::uint32_t flags = 0;
    std::uint32_t days = 0;
    std::uint32_t money = 0;
    float mood = 0.5f;
    std::uint32_t tips = 0;
    std::vector<std::string> upgrades;
    std::int32_t hubValue = 0;
    std::vector<std::string> houseParts;
    std::uint32_t lastBuildDay = 0;
    std::uint8_t dayFlag = 1;
    std::uint32_t daySales = 0;
    std::uint32_t dayTips = 0;
    std::int32_t dayAverage = 0;
    std::uint32_t dayServed = 0;
    std::uint32_t dayCustomers = 0;
    float dayMood = 0.0f;
    std::uint32_t hubCounter = 0;
};

} // namespace Pastrino
