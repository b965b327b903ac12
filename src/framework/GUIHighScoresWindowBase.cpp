/// @file
/// The high-score screen's base.
#include "framework/GUIHighScoresWindowBase.h"

#include "framework/HighScoresTable.h"

namespace GameFramework
{

void GUIHighScoresWindowBase::Show(WindowResultCode code, const HighScoreEntry* entry)
{
    GUIFrameworkWindow::Show(code);
    // A null entry clears the number, so a mark from an earlier showing does not remain.
    newEntry = entry != nullptr ? std::optional<std::uint32_t>(entry->sequence) : std::nullopt;
}

bool GUIHighScoresWindowBase::IsNewEntry(const HighScoreEntry& entry) const
{
    // An empty optional equals no number, not even 0.
    return newEntry == entry.sequence;
}

} // namespace GameFramework
