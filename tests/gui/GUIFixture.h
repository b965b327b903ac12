/// @file
/// A headless session with a log, a game folder for font files, the input
/// service over a test window and in-memory GUI models.
#pragma once

#include "core/FileManager.h"
#include "formats/FontWriter.h"
#include "gui/GUIManager.h"
#include "gui/GUIMemoryModel.h"
#include "input/ControlsFixture.h"
#include "support/TempFolder.h"

#include <string>

namespace GUITesting
{

/// Aspects exact in binary floating point: 'A' 0.5, 'B' 0.75, 'W' 1, a blank with a glyph of 0.25, and a
/// lower-case 'b' of 0.5 but no 'a'.
inline Formats::FontRecord ExactFont()
{
    Formats::FontRecord font;
    font.glyphs = {{L'A', 0.0f, 0.5f, 0.125f, 0.25f, 0.5f},
                   {L'B', 0.125f, 0.5f, 0.1875f, 0.25f, 0.75f},
                   {L'W', 0.3125f, 0.5f, 0.25f, 0.25f, 1.0f},
                   {L' ', 0.5625f, 0.5f, 0.0625f, 0.25f, 0.25f},
                   {L'b', 0.0f, 0.0f, 0.125f, 0.25f, 0.5f}};
    return font;
}

class GUIFixture : public InputTesting::ControlsFixture
{
protected:
    GUIFixture() { Nerovane::FileManager::Publish(&files); }
    ~GUIFixture() override
    {
        Nerovane::GUIManager::Publish(nullptr);
        Nerovane::FileManager::Publish(nullptr);
    }

    void WriteFontFile(const std::string& name, const Formats::FontRecord& font) const
    {
        const std::vector<std::uint8_t> bytes = Formats::WriteFont(font);
        folder.Write("data/" + name, std::string(bytes.begin(), bytes.end()));
    }
    void WriteBytes(const std::string& name, const std::vector<std::uint8_t>& bytes) const
    {
        folder.Write("data/" + name, std::string(bytes.begin(), bytes.end()));
    }

    static Nerovane::GUIMemoryModel& Memory(Nerovane::GUIModel* model)
    {
        return dynamic_cast<Nerovane::GUIMemoryModel&>(*model);
    }

    TestSupport::TempFolder folder;
    Nerovane::FileManager files{"data", 0, folder.DrivePath(), false};
    Nerovane::GUIMemoryModelFactory models;
};

} // namespace GUITesting
