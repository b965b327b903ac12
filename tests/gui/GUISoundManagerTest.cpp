/*
 * Named GUI sounds are mapped to one or more files, and a play picks the file of that name that
 * has played least. Playing only queues a command with the published sound manager, so the tests
 * read that queue instead of listening. An unknown name or an absent sound manager makes a play
 * return false. Sounds added to a map stay active in the sound manager until the map is destroyed.
 */
#include "GUIControlsFixture.h"

#include "audio/Sound.h"
#include "core/Error.h"

#include <string>
#include <vector>

namespace
{

using Nerovane::GUISoundManager;
using Strings = std::vector<std::string>;

class GUISounds : public GUITesting::GUIControlsFixture
{
protected:
    /// The files of the sounds queued since the last call, in order.
    Strings QueuedFiles()
    {
        // The names are copied out before the update, which empties the queue, so the next call
        // sees only later plays.
        Strings files;
        for (const Nerovane::SoundCommand& command : sounds->GetCommands())
            files.push_back(command.sound->GetName());
        sounds->Update();
        return files;
    }
};

TEST_F(GUISounds, PlaysSpreadOverTheFilesOfANameLeastPlayedFirst)
{
    GUISoundManager map;
    for (const char* file : {"gui_default_button_click.wav", "gui_default_button_select.wav",
                             "gui_default_check_box_click.wav"})
        ASSERT_NE(map.AddSound("pick", file, true), nullptr);
    // Three files and four plays: each file is used once in the order added, then the tie at one
    // play each goes to the first file again.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(map.Play("pick"));
    EXPECT_EQ(QueuedFiles(), (Strings{"gui_default_button_click.wav", "gui_default_button_select.wav",
                                      "gui_default_check_box_click.wav", "gui_default_button_click.wav"}));
    // A file added later has played least and goes next.
    map.AddSound("pick", "gui_default_edit_box_print.wav", false);
    // The counts are now 2, 1, 1 and 0, so the new file is the only one with none and must be
    // chosen.
    map.Play("pick");
    EXPECT_EQ(QueuedFiles(), Strings{"gui_default_edit_box_print.wav"});
}

TEST_F(GUISounds, NamesCompareWholeAndCaseSensitively)
{
    GUISoundManager map;
    map.AddSound("gui_default_button_click_long", "gui_default_button_click.wav", true);
    map.AddSound("Click", "gui_default_button_select.wav", true);
    // These include a leading part of a stored name, other letter case and a trailing space; none
    // may match.
    for (const char* name : {"gui_default_button_click", "click", "CLICK", "", "gui_default_button_click_long "})
        EXPECT_FALSE(map.Play(name)) << name;
    EXPECT_EQ(QueuedFiles(), Strings{});
    EXPECT_TRUE(map.Play("Click"));
    EXPECT_EQ(QueuedFiles(), Strings{"gui_default_button_select.wav"});
}

TEST_F(GUISounds, AnEntryIsAddedOnlyWhenItsSoundWasCreated)
{
    GUISoundManager map;
    const auto before = sounds->GetActiveIndices().size();
    // Creating the sound throws before an entry is stored, so the name stays unknown and a later
    // play simply fails.
    EXPECT_THROW(map.AddSound("missing", "missing.wav", true), Nerovane::FileError);
    EXPECT_TRUE(map.GetEntries().empty());
    EXPECT_FALSE(map.Play("missing"));
    {
        // The scope destroys this map while the sound manager lives on, which lets the count be
        // read before and after.
        GUISoundManager other;
        other.AddSound("pick", "gui_default_button_click.wav", true);
        EXPECT_EQ(sounds->GetActiveIndices().size(), before + 1);
    }
    // Its sounds go with it.
    EXPECT_EQ(sounds->GetActiveIndices().size(), before);
}

TEST_F(GUISounds, WithoutASoundManagerEverythingIsSilent)
{
    // The manager is withdrawn, not destroyed: the fixture still owns it and can inspect its queue
    // afterwards.
    Nerovane::SoundManager::Publish(nullptr);
    GUISoundManager map;
    EXPECT_EQ(map.AddSound("pick", "gui_default_button_click.wav", true), nullptr);
    EXPECT_TRUE(map.GetEntries().empty());
    EXPECT_FALSE(map.Play("pick"));
    Nerovane::GUIButton& button =
        *gui->CreateButton(0x1, {100.0f, 100.0f}, {100.0f, 50.0f}, nullptr, nullptr, nullptr);
    // Starts outside the button, then presses inside it. The button must still react, since
    // missing sound may not stop input.
    Frame(10.0f, 10.0f, false);
    Frame(150.0f, 120.0f, true);
    EXPECT_TRUE(button.IsHeld());
    // Published again for whatever follows. The queue is still empty, so plays made meanwhile were
    // dropped and not saved up.
    Nerovane::SoundManager::Publish(sounds.get());
    EXPECT_EQ(QueuedFiles(), Strings{});
}

} // namespace
