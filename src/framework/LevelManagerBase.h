/// @file
/// The level list: the game's stages and their levels read from
/// "data\levels\levels.xml" at start-up. Any child element of "levels" is a
/// stage and any child of a stage a level, whatever their names; the game
/// supplies the entries (and may read more into them).
#pragma once

#include "framework/LevelEntries.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace GameTools
{
class XMLNode;
}

namespace GameFramework
{

/// A place in the level list, as a profile stores it.
struct LevelPosition
{
    std::int32_t stage = 0;
    std::int32_t level = 0;
};

class LevelManagerBase
{
public:
    static constexpr const char* kLevelsFile = "data\\levels\\levels.xml";
    static constexpr const char* kFormatError = "Incorrect \"data\\levels\\levels.xml\" file format";

    LevelManagerBase() = default;
    virtual ~LevelManagerBase();
    LevelManagerBase(const LevelManagerBase&) = delete;
    LevelManagerBase& operator=(const LevelManagerBase&) = delete;

    /// The files of additional resources a level loads; none in the base.
    virtual void GetLevelResourceLists(std::uint32_t stage, std::uint32_t level, std::vector<std::string>& files);
    /// Reads the list, called right after construction. Any file error, and a list without a stage or with a
    /// stage without levels (nothing could be played), is fatal.
    virtual void Load();
    virtual StageEntry* CreateStage() = 0;
    virtual LevelEntry* CreateLevel() = 0;
    virtual void ReadStage(StageEntry& stage, const GameTools::XMLNode& element);
    virtual void ReadLevel(LevelEntry& level, const GameTools::XMLNode& element);

    std::int32_t GetStageCount() const { return static_cast<std::int32_t>(stages.size()); }
    /// 0 for a stage outside the list.
    std::int32_t GetLevelCount(std::int32_t stage) const;
    /// The nearest place in the list: a stage past the last is the last level of the last stage, a level past
    /// its stage's count that stage's last level, a negative number 0. Positions come from saved profiles,
    /// which may be damaged or older than the list.
    LevelPosition Clamp(LevelPosition position) const;
    /// Entries of a place inside the list (see `Clamp`).
    const StageEntry& GetStage(std::int32_t stage) const;
    const LevelEntry& GetLevel(std::int32_t stage, std::int32_t level) const;

private:
    void ReadList(const GameTools::XMLNode& list);

    std::vector<std::unique_ptr<StageEntry>> stages;
    std::vector<std::vector<std::unique_ptr<LevelEntry>>> levels;
};

} // namespace GameFramework
