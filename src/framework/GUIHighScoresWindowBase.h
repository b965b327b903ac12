/// @file
/// The high-score screen's base: it remembers which entry was just added, so
/// the game's screen can mark it. A later score may push that entry out of
/// the table and delete it, so the window keeps the entry's sequence number
/// and never a pointer into the table.
#pragma once

#include "framework/GUIFrameworkWindow.h"

#include <cstdint>
#include <optional>

namespace GameFramework
{

struct HighScoreEntry;

class GUIHighScoresWindowBase : public GUIFrameworkWindow
{
public:
    using GUIFrameworkWindow::Show;
    /// `entry` is what the table's AddScore returned (null: none made the table, or no new score).
    virtual void Show(WindowResultCode code, const HighScoreEntry* entry);
    /// True for the entry shown as new.
    bool IsNewEntry(const HighScoreEntry& entry) const;

    std::optional<std::uint32_t> newEntry;
};

} // namespace GameFramework
