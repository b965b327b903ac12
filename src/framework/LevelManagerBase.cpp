/// @file
/// Reading the level list and answering for places in it.
#include "framework/LevelManagerBase.h"

#include "core/Error.h"
#include "core/MessageManager.h"
#include "core/XMLNode.h"
#include "core/XMLParser.h"

#include <algorithm>

namespace GameFramework
{

// Turns the XML level list into two parallel tables, `stages` and `levels`, indexed by the same
// stage number. `Load` parses the file and passes its "levels" element to `ReadList`, which has
// the derived class create each entry, numbers it and lets the derived class read more into it.
// The lookups work only after a successful `Load`. Positions of doubtful origin go through `Clamp`
// before they reach `GetStage` or `GetLevel`.
LevelManagerBase::~LevelManagerBase() = default;

void LevelManagerBase::GetLevelResourceLists(std::uint32_t, std::uint32_t, std::vector<std::string>&)
{
}

void LevelManagerBase::Load()
{
    try
    {
        // The tree lives only until the end of this block, so `ReadStage` and `ReadLevel` must
        // copy what they need from an element.
        auto document = std::make_unique<GameTools::XMLNode>();
        GameTools::XMLNode* root = document.get();
        GameTools::XMLParser().ParseFile(kLevelsFile, root);
        const GameTools::XMLNode* list = document->GetChild("levels", GameTools::XMLSilent);
        if (list == nullptr)
            throw Nerovane::FileError(kFormatError);
        ReadList(*list);
    }
    catch (const Nerovane::FileError& error)
    {
        // A failure midway leaves null entries in the resized tables, so both are emptied before
        // the error is passed on as fatal.
        stages.clear();
        levels.clear();
        if (Nerovane::MessageManager* log = Nerovane::MessageManager::Get())
            log->LogFatalError(error.message);
        throw Nerovane::FatalError(error.message);
    }
    std::size_t total = 0;
    for (const auto& stageLevels : levels)
        total += stageLevels.size();
    if (Nerovane::MessageManager* log = Nerovane::MessageManager::Get())
        log->LogMessage("\nLevel Manager: Found " + std::to_string(stages.size()) + " stages with " +
                        std::to_string(total) + " levels...");
}

void LevelManagerBase::ReadList(const GameTools::XMLNode& list)
{
    const auto& stageElements = list.GetAllChildren();
    if (stageElements.empty())
        throw Nerovane::FileError(kFormatError);
    stages.resize(stageElements.size());
    levels.resize(stageElements.size());
    for (std::size_t i = 0; i < stageElements.size(); ++i)
    {
        const auto& levelElements = stageElements[i]->GetAllChildren();
        // No stage may be empty: `Clamp` relies on every stage having a last level.
        if (levelElements.empty())
            throw Nerovane::FileError(kFormatError);
        // The table takes ownership, so `CreateStage` must return a new object made for this call.
        stages[i].reset(CreateStage());
        stages[i]->stage = static_cast<std::uint32_t>(i);
        ReadStage(*stages[i], *stageElements[i]);
        // Set after `ReadStage`, whose base version writes 0 here.
        stages[i]->levelCount = static_cast<std::uint32_t>(levelElements.size());
        levels[i].resize(levelElements.size());
        for (std::size_t j = 0; j < levelElements.size(); ++j)
        {
            levels[i][j].reset(CreateLevel());
            // The place is filled in before `ReadLevel`, so an override can already use it.
            levels[i][j]->stage = static_cast<std::uint32_t>(i);
            levels[i][j]->level = static_cast<std::uint32_t>(j);
            ReadLevel(*levels[i][j], *levelElements[j]);
        }
    }
}

void LevelManagerBase::ReadStage(StageEntry& stage, const GameTools::XMLNode&)
{
    stage.levelCount = 0;
}

void LevelManagerBase::ReadLevel(LevelEntry&, const GameTools::XMLNode&)
{
}

std::int32_t LevelManagerBase::GetLevelCount(std::int32_t stage) const
{
    if (stage < 0 || stage >= GetStageCount())
        return 0;
    return static_cast<std::int32_t>(levels[static_cast<std::size_t>(stage)].size());
}

LevelPosition LevelManagerBase::Clamp(LevelPosition position) const
{
    const std::int32_t lastStage = GetStageCount() - 1;
    // With an empty list the result is {0, 0}, which is no valid place for `GetStage`.
    if (lastStage < 0)
        return {};
    // With three stages of ten levels, {5, 2} becomes {2, 9}, {1, 12} becomes {1, 9} and {-1, 4}
    // becomes {0, 4}.
    if (position.stage > lastStage)
        return {lastStage, GetLevelCount(lastStage) - 1};
    const std::int32_t stage = std::max(position.stage, 0);
    return {stage, std::clamp(position.level, 0, GetLevelCount(stage) - 1)};
}

const StageEntry& LevelManagerBase::GetStage(std::int32_t stage) const
{
    // A negative number becomes a huge index in the cast, so `at` throws `std::out_of_range` for
    // it as for one past the end.
    return *stages.at(static_cast<std::size_t>(stage));
}

const LevelEntry& LevelManagerBase::GetLevel(std::int32_t stage, std::int32_t level) const
{
    return *levels.at(static_cast<std::size_t>(stage)).at(static_cast<std::size_t>(level));
}

} // namespace GameFramework
