// The resource keeper over a headless engine and a temporary data folder:
// reading lists, registering and looking up resources, time-sliced loading
// with a resource maker that moves the fake clock, preloads, and bad lists.
#include "tools/DataKeeper.h"

#include "core/Error.h"
#include "core/MessageManager.h"
#include "core/Random.h"
#include "engine/Engine.h"
#include "formats/MaterialWriter.h"
#include "platform/Clock.h"
#include "render/AnimationControl.h"
#include "render/Model.h"
#include "render/ModelManager.h"
#include "render/ParticleSystem.h"
#include "render/ParticleSystemManager.h"
#include "render/Shader.h"
#include "render/ShaderDescriptor.h"
#include "render/ShaderManager.h"
#include "render/ShaderUser.h"
#include "render/SpriteGroup.h"
#include "render/Texture2D.h"
#include "render/TextureImage.h"
#include "support/HeadlessSession.h"
#include "support/ResourceFixtures.h"
#include "support/TempFolder.h"
#include "tools/TexturePack.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

using GameTools::DataKeeper;
using GameTools::ResourceEntry;

// Drives a DataKeeper from XML lists that the fixture writes into a temporary data folder, with a
// live engine behind it. An immediate list is made and registered while it is read; otherwise its
// entries stay pending until LoadStep, LoadFixedStep or LoadAll makes them. Results are checked
// through the keeper's own collections, the object counts of the engine's managers and the message
// log. Those managers are global, so the engine has to exist before a keeper is used and has to
// outlive it.
std::string Resources(const std::string& body)
{
    return "<resources>" + body + "</resources>";
}

/// A maker that moves the fake clock by a chosen time for each resource it makes.
class TimedMaker : public GameTools::ResourceMaker
{
public:
    explicit TimedMaker(std::uint64_t nanoseconds) : nanoseconds(nanoseconds) {}

    // The clock moves before the base class makes the resource, so the cost is charged even when
    // the result is only a fallback. The base call is still needed, because the keeper has to
    // receive a real object.
    Nerovane::ShaderUser* CreateShaderUser(const Nerovane::ShaderDescriptor& description, bool temporary) override
    {
        Platform::Clock::Advance(nanoseconds);
        return ResourceMaker::CreateShaderUser(description, temporary);
    }
    std::unique_ptr<Nerovane::Model> LoadModel(const std::string& path, std::uint32_t flags,
                                               bool temporary) override
    {
        Platform::Clock::Advance(nanoseconds);
        return ResourceMaker::LoadModel(path, flags, temporary);
    }
    std::unique_ptr<Nerovane::ParticleSystem> LoadParticleSystem(const std::string& path, bool temporary) override
    {
        Platform::Clock::Advance(nanoseconds);
        return ResourceMaker::LoadParticleSystem(path, temporary);
    }
    std::unique_ptr<GameTools::TexturePack> LoadTexturePack(const std::string& path, bool temporary) override
    {
        Platform::Clock::Advance(nanoseconds);
        return ResourceMaker::LoadTexturePack(path, temporary);
    }

private:
    std::uint64_t nanoseconds;
};

// Nanoseconds in one millisecond, the unit TimedMaker passes to the clock: 40 * kMilliseconds is
// 40,000,000.
constexpr std::uint64_t kMilliseconds = 1000000;

// Gives each test a fresh engine over an empty temporary folder, with helpers to write lists,
// search the message log and count the engine's objects. Tests compare those counts before and
// after a keeper's lifetime to see that it releases what it made.
class DataKeeperTest : public ::testing::Test
{
protected:
    DataKeeperTest()
    {
        Nerovane::EngineParameters parameters;
        parameters.configFolder = temp.DrivePath();
        parameters.baseFolder = temp.DrivePath();
        // Has to agree with Data() and with the "data\\" prefix of the list paths. The entries
        // themselves hold paths relative to this root, such as "ui\\lists\\a.tpf".
        parameters.packRoot = "data";
        // The fixtures are written as loose files, so the engine must read the folder directly.
        parameters.usePacks = false;
        engine = std::make_unique<Nerovane::Engine>(parameters);
    }

    std::filesystem::path Data() const { return temp.Path() / "data"; }
    // Takes a path relative to the data root with forward slashes, whereas the keeper is given the
    // same file with backslashes.
    void WriteList(const std::string& relative, const std::string& xml) const { temp.Write("data/" + relative, xml); }

    /// A keeper that has read `xml` as "data\ui\lists\list.xml".
    std::unique_ptr<DataKeeper> Read(const std::string& xml, bool immediate) const
    {
        // Each call overwrites the same file, so a test can read many lists in turn. With
        // immediate false the returned keeper holds pending entries and has registered nothing
        // yet.
        WriteList("ui/lists/list.xml", xml);
        auto keeper = std::make_unique<DataKeeper>("en");
        keeper->LoadResourceFile("data\\ui\\lists\\list.xml", immediate);
        return keeper;
    }

    // Compares the whole log entry, including the line breaks and the exclamation mark around an
    // error, so the message must be given complete and without its final mark. Logged is the
    // looser check, for a fragment anywhere in an entry.
    static bool HasError(const std::string& message)
    {
        for (const auto& entry : Nerovane::MessageManager::Get()->messages)
            if (entry->text == "\nError: " + message + "!\n\n")
                return true;
        return false;
    }
    static bool Logged(const std::string& text)
    {
        for (const auto& entry : Nerovane::MessageManager::Get()->messages)
            if (entry->text.find(text) != std::string::npos)
                return true;
        return false;
    }
    // Joins the log for a failure message, so that an unexpected error shows its text in the test
    // output.
    static std::string LogText()
    {
        std::string text;
        for (const auto& entry : Nerovane::MessageManager::Get()->messages)
            text += entry->text;
        return text;
    }
    // These three count what the whole engine holds, not what one keeper holds, so they only mean
    // something as a difference from a count taken earlier in the same test.
    static std::size_t Materials() { return Nerovane::ShaderManager::Get()->users.size(); }
    static std::int32_t Models() { return Nerovane::ModelManager::Get()->models.GetCount(); }
    static std::int32_t Systems() { return Nerovane::ParticleSystemManager::Get()->systems.GetCount(); }

    /// The pending entries as "name file" (kinds 1 to 3) or "name shader".
    static std::vector<std::string> Entries(const DataKeeper& keeper)
    {
        std::vector<std::string> out;
        for (const ResourceEntry* entry : keeper.PendingEntries())
            out.push_back(entry->name + " " + (entry->kind == 0 ? std::string("shader") : entry->filePath));
        return out;
    }

    // Members are destroyed in reverse order: the engine goes first, then the folder it reads
    // from, then the headless session. The constructor body also relies on temp being ready before
    // the engine is made.
    Testing::HeadlessSession headless;
    const TestSupport::TempFolder temp;
    std::unique_ptr<Nerovane::Engine> engine;
};

// The loop's count is an exclusive end, not a number of rounds: start 2 and count 5 give 2, 3 and
// 4. A start of -1 becomes 4294967295 when compared unsigned, which is not below 2, so that loop
// yields nothing. Digits after the counter's name set a zero-padded width, held to ten digits
// however large the number. An unnamed element of no known kind becomes a prefix such as
// "models/", while "resources" as the document element adds none.
TEST_F(DataKeeperTest, ListsGiveNamesAndFilesByTheirShape)
{
    const struct
    {
        const char* what;
        std::string xml;
        std::vector<std::string> entries;
    } cases[] = {
        {"loop from start below count", Resources("<loop counter='n' start='2' count='5'><model name='m%n%'/></loop>"),
         {"m2 ui\\lists\\unknown_file_name", "m3 ui\\lists\\unknown_file_name", "m4 ui\\lists\\unknown_file_name"}},
        {"count equal to start", Resources("<loop start='3' count='3'><model name='m%i%'/></loop>"), {}},
        {"count below start, compared unsigned", Resources("<loop start='-1' count='2'><model name='m%i%'/></loop>"),
         {}},
        {"counter i by default, file substituted then joined",
         Resources("<loop count='2'><particles name='p%i%' file_name='..\\fx\\p%i2%.nps'/></loop>"),
         {"p0 ui\\fx\\p00.nps", "p1 ui\\fx\\p01.nps"}},
        {"nested counters, outermost first",
         Resources("<loop counter='x' start='3' count='4'><loop counter='y' start='4' count='5'>"
                   "<model name='tile_%x%_%y2%'/></loop></loop>"),
         {"tile_3_04 ui\\lists\\unknown_file_name"}},
        {"width", Resources("<loop start='7' count='8'><texture_pack name='frame%i3%' file_name='a.tpf'/></loop>"),
         {"frame007 ui\\lists\\a.tpf"}},
        {"width of many digits", Resources("<loop start='7' count='8'><model name='%i000000000000000099%'/></loop>"),
         {"0000000007 ui\\lists\\unknown_file_name"}},
        {"unclosed token", Resources("<loop count='1'><model name='a%i'/></loop>"),
         {"a%i ui\\lists\\unknown_file_name"}},
        {"no counter outside a loop", Resources("<model name='a%i%'/>"), {"a%i% ui\\lists\\unknown_file_name"}},
        {"groups", Resources("<models><model name='a'/><more><model name='b'/></more></models><model name='c'/>"),
         {"models/a ui\\lists\\unknown_file_name", "models/more/b ui\\lists\\unknown_file_name",
          "c ui\\lists\\unknown_file_name"}},
        {"a group as the document element", "<ui><shader name='s'/></ui>", {"ui/s shader"}},
        {"language", Resources("<model name='ge' language='ge'/><model name='en' language='en'/>"),
         {"en ui\\lists\\unknown_file_name"}},
        {"named element of no kind, children unread",
         Resources("<group name='g'><model name='inner'/></group><model name='outer'/>"),
         {"outer ui\\lists\\unknown_file_name"}},
        {"names are exact", Resources("<Model name='upper'/><model name=''/><model name='Case'/>"),
         {"Case ui\\lists\\unknown_file_name"}},
        {"empty list", "<resources/>", {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto keeper = Read(c.xml, false);
        EXPECT_EQ(Entries(*keeper), c.entries);
        // Reading with immediate false must only queue; a model registered here would mean that
        // the list was loaded during parsing.
        EXPECT_TRUE(keeper->Models().empty());
    }
}

TEST_F(DataKeeperTest, ResourceAttributesAndTheirDefaults)
{
    const auto keeper = Read(Resources("<model name='plain'/>"
                                       "<model name='full' file_name='q.nvm' color_verticies='1' "
                                       "animation_speed='7.5' temporary_textures='1'/>"
                                       "<particles name='p'/><texture_pack name='t' temporary_textures='1'/>"),
                             false);
    const auto& entries = keeper->PendingEntries();
    ASSERT_EQ(entries.size(), 4u);
    // The kinds are 0 for a shader, 1 for a model, 2 for particles and 3 for a texture pack, and
    // other tests here rely on the same numbers.
    EXPECT_EQ(entries[0]->kind, 1);
    // One check covers all four switches, so a failure tells that some default is on but not
    // which.
    EXPECT_FALSE(entries[0]->vertexColours || entries[0]->hasAnimationSpeed || entries[0]->temporaryTextures ||
                 entries[0]->preload);
    EXPECT_EQ(entries[1]->filePath, "ui\\lists\\q.nvm");
    // The presence of an animation speed is kept apart from its value, so a list without the
    // attribute can be told from one that sets a speed.
    EXPECT_TRUE(entries[1]->vertexColours && entries[1]->hasAnimationSpeed && entries[1]->temporaryTextures);
    EXPECT_EQ(entries[1]->animationSpeed, 7.5f);
    EXPECT_EQ(entries[2]->kind, 2);
    EXPECT_FALSE(entries[2]->temporaryTextures);
    EXPECT_EQ(entries[3]->kind, 3);
    EXPECT_TRUE(entries[3]->temporaryTextures);
}

// The expected descriptors are in the order opacity file, animation type, net columns and rows,
// frames, speed, diffuse file, clamp. File names are joined to the list's folder, but the opacity
// word "32bit" is kept as it stands. Animation types are matched exactly, so 'Net' falls back to
// type 0, and a net size of '3' means 3 by 1.
TEST_F(DataKeeperTest, ShaderElementsBecomeExplicitDescriptions)
{
    using Nerovane::ShaderDescriptor;
    const struct
    {
        const char* attributes;
        ShaderDescriptor expected;
    } cases[] = {
        {"", ShaderDescriptor("", 0, 1, 1, 1, 0.0f, "", true)},
        {"diffuse_file_name='..\\p\\c%i2%.png' opacity_file_name='o%i%.jpg' clamp='0'",
         ShaderDescriptor("ui\\lists\\o4.jpg", 0, 1, 1, 1, 0.0f, "ui\\p\\c04.png", false)},
        {"diffuse_file_name='c.png' opacity_file_name='32bit'",
         ShaderDescriptor("32bit", 0, 1, 1, 1, 0.0f, "ui\\lists\\c.png", true)},
        {"animation_type='net' net_size='4 2' frame_count='8' animation_speed='12.5'",
         ShaderDescriptor("", 1, 4, 2, 8, 12.5f, "", true)},
        {"animation_type='diffuse' frame_count='3'", ShaderDescriptor("", 2, 1, 1, 3, 0.0f, "", true)},
        {"animation_type='opacity'", ShaderDescriptor("", 3, 1, 1, 1, 0.0f, "", true)},
        {"animation_type='diffuse_and_opacity'", ShaderDescriptor("", 4, 1, 1, 1, 0.0f, "", true)},
        {"animation_type='Net' net_size='3'", ShaderDescriptor("", 0, 3, 1, 1, 0.0f, "", true)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        // The loop runs a single round with the counter at 4, which is why '..\\p\\c%i2%.png' is
        // expected as "ui\\p\\c04.png" and 'o%i%.jpg' as "ui\\lists\\o4.jpg".
        const auto keeper =
            Read(Resources(std::string("<loop start='4' count='5'><shader name='s' ") + c.attributes + "/></loop>"),
                 false);
        ASSERT_EQ(keeper->PendingEntries().size(), 1u);
        const ResourceEntry& entry = *keeper->PendingEntries()[0];
        EXPECT_EQ(entry.kind, 0);
        ASSERT_NE(entry.description, nullptr);
        EXPECT_EQ(Nerovane::DescribeShader(*entry.description), Nerovane::DescribeShader(c.expected));
    }
}

TEST_F(DataKeeperTest, ImmediateListsRegisterWhatTheEngineMakes)
{
    TestSupport::WriteQuadModel(Data(), "ui/lists/quad", 3);
    TestSupport::WriteParticles(Data(), "ui/lists/sparks");
    TestSupport::WriteTexturePackFiles(Data(), "ui/lists/pack");
    TestSupport::WriteBytes(Data(), "ui/lists/c.png", TestSupport::PicturePng(4, 3));
    // Counted before the keeper exists. The inner scope destroys the keeper, and the counts must
    // then be back at these values.
    const std::size_t materials = Materials();
    const std::int32_t models = Models();
    const std::int32_t systems = Systems();
    {
        // Both models use the same file, but only one sets a speed. The values 7.5 and 10 checked
        // below show that the override does not reach the other model.
        const auto keeper = Read(Resources("<models><model name='q' file_name='quad.nvm' animation_speed='7.5' "
                                           "color_verticies='1'/><model name='still' file_name='quad.nvm'/></models>"
                                           "<shader name='s' diffuse_file_name='c.png'/>"
                                           "<particles name='p' file_name='sparks.nps'/>"
                                           "<texture_pack name='t' file_name='pack.tpf'/>"),
                                 true);
        EXPECT_TRUE(keeper->PendingEntries().empty());
        ASSERT_TRUE(keeper->HasModel("models/q"));
        // Lookup is case sensitive and needs the group prefix, so neither "models/Q" nor a bare
        // "q" finds the model.
        EXPECT_FALSE(keeper->HasModel("models/Q"));
        EXPECT_FALSE(keeper->HasModel("q"));
        const Nerovane::Model* quad = keeper->GetModel("models/q");
        EXPECT_EQ(quad->animation->speed, 7.5f);
        EXPECT_NE(quad->flags & Nerovane::ModelColours, 0u);
        EXPECT_EQ(keeper->GetModel("models/still")->animation->speed, 10.0f);
        EXPECT_EQ(keeper->GetShaderUser("s")->shader->GetTexture(0, 0)->image->width, 4u);
        EXPECT_EQ(keeper->GetParticleSystem("p")->particleCount, 16u);
        ASSERT_EQ(keeper->TexturePacks().count("t"), 1u);
        EXPECT_NE(keeper->TexturePacks().at("t")->Find("frame"), nullptr);
        EXPECT_FALSE(Logged("Error")) << LogText();
    }
    EXPECT_EQ(Materials(), materials);
    EXPECT_EQ(Models(), models);
    EXPECT_EQ(Systems(), systems);
}

// Each kind has its own set of names: one list registers a model, a shader, particles and a pack
// all called "x" without a clash. A duplicate arises only when the second list repeats the name
// within a kind.
TEST_F(DataKeeperTest, DuplicatesAreLoggedAndReleasedWhileTheFirstStays)
{
    TestSupport::WriteQuadModel(Data(), "ui/lists/first", 1);
    TestSupport::WriteQuadModel(Data(), "ui/lists/second", 2);
    TestSupport::WriteParticles(Data(), "ui/lists/first");
    TestSupport::WriteParticles(Data(), "ui/lists/second");
    TestSupport::WriteTexturePackFiles(Data(), "ui/lists/first");
    TestSupport::WriteTexturePackFiles(Data(), "ui/lists/second");
    const std::size_t materials = Materials();
    const std::int32_t models = Models();
    {
        const auto keeper = std::make_unique<DataKeeper>("en");
        WriteList("ui/lists/once.xml", Resources("<model name='x' file_name='first.nvm'/><shader name='x'/>"
                                                 "<particles name='x' file_name='first.nps'/>"
                                                 "<texture_pack name='x' file_name='first.tpf'/>"));
        keeper->LoadResourceFile("data\\ui\\lists\\once.xml", true);
        // Taken between the two lists. The second list makes its objects before they are refused,
        // so equal counts afterwards show that the refused ones were released.
        const std::size_t materialsOnce = Materials();
        const std::int32_t modelsOnce = Models();
        const Nerovane::Model* model = keeper->GetModel("x");
        const Nerovane::ShaderUser* material = keeper->GetShaderUser("x");
        const Nerovane::ParticleSystem* system = keeper->GetParticleSystem("x");

        WriteList("ui/lists/twice.xml", Resources("<model name='x' file_name='second.nvm'/><shader name='x'/>"
                                                  "<particles name='x' file_name='second.nps'/>"
                                                  "<texture_pack name='x' file_name='second.tpf'/>"));
        keeper->LoadResourceFile("data\\ui\\lists\\twice.xml", true);
        EXPECT_TRUE(HasError("(DataKeeper::AddModel): Model \"x\" is duplicated"));
        EXPECT_TRUE(HasError("(DataKeeper::AddShaderUser): Shader User \"x\" is duplicated"));
        EXPECT_TRUE(HasError("(DataKeeper::AddParticleSystem): Particle System \"x\" is duplicated"));
        EXPECT_TRUE(HasError("(DataKeeper::AddTexturePack): Texture Pack \"x\" is duplicated"));
        EXPECT_EQ(keeper->GetModel("x"), model);
        EXPECT_EQ(keeper->GetShaderUser("x"), material);
        EXPECT_EQ(keeper->GetParticleSystem("x"), system);
        // The pack is identified by the file it came from, since no pointer to it was kept before
        // the second list was read.
        EXPECT_EQ(keeper->TexturePacks().at("x")->GetName(), "ui\\lists\\first.tpf");
        EXPECT_EQ(Materials(), materialsOnce);
        EXPECT_EQ(Models(), modelsOnce);

        // Null objects are not registered.
        keeper->AddModel("null", nullptr);
        keeper->AddShaderUser("null", nullptr);
        EXPECT_FALSE(keeper->Models().contains("null") || keeper->ShaderUsers().contains("null"));
    }
    EXPECT_EQ(Materials(), materials);
    EXPECT_EQ(Models(), models);
}

// No list is read, so each lookup misses. The getters log an error and return a shared fallback
// instead of null, and asking for another missing name must give the same pointer again.
TEST_F(DataKeeperTest, MissingNamesAnswerTheSameFallbackEachTime)
{
    const DataKeeper keeper("en");
    Nerovane::Model* box = keeper.GetModel("nothing");
    EXPECT_TRUE(HasError("(DataKeeper::GetModel): There is no \"nothing\" resource"));
    EXPECT_EQ(keeper.GetModel("other"), box);
    EXPECT_EQ(box->name, "box");
    // The existence test neither logs nor answers yes for a name that only the fallback answers.
    const std::size_t lines = Nerovane::MessageManager::Get()->messages.size();
    EXPECT_FALSE(keeper.HasModel("nothing"));
    EXPECT_EQ(Nerovane::MessageManager::Get()->messages.size(), lines);
    // The fallback model is a box reaching from -1 to 1, checked at one corner on x and at the
    // opposite one on z.
    EXPECT_EQ(box->box.localMin.x, -1.0f);
    EXPECT_EQ(box->box.localMax.z, 1.0f);

    Nerovane::ShaderUser* material = keeper.GetShaderUser("m");
    EXPECT_TRUE(HasError("(DataKeeper::GetShaderUser): There is no \"m\" resource"));
    EXPECT_NE(material, nullptr);
    EXPECT_EQ(keeper.GetShaderUser("n"), material);

    Nerovane::ParticleSystem* system = keeper.GetParticleSystem("p");
    EXPECT_TRUE(HasError("(DataKeeper::GetParticleSystem): There is no \"p\" resource"));
    EXPECT_EQ(keeper.GetParticleSystem("q"), system);
    // The fallback particle system keeps its sprite model hidden, as the cleared ModelVisible bit
    // shows.
    EXPECT_EQ(system->spriteGroup->model->flags & Nerovane::ModelVisible, 0u);

    EXPECT_EQ(keeper.GetFallbackTexturePack()->GetName(), "default");
    // State before any loading: step 0, no progress, and one extra step unless a derived keeper
    // sets another number.
    EXPECT_EQ(keeper.GetStep(), 0u);
    EXPECT_EQ(keeper.GetExtraSteps(), 1u);
    EXPECT_EQ(keeper.GetProgress(), 0.0f);
}

// The models name no file, so tests can ask for hundreds of entries without writing any resource;
// the keeper still registers one model for each.
std::string ModelList(std::uint32_t count)
{
    return Resources("<loop count='" + std::to_string(count) + "'><model name='m%i%'/></loop>");
}

// Step s is done once floor(count * s / 100) entries are made. With 29 entries, step 50 aims at 14
// (14.5 rounded down), step 51 also at 14 (14.79), so it has nothing left to make, and step 100 at
// all 29.
TEST_F(DataKeeperTest, FixedStepsMakeTheirShareOfThePendingEntries)
{
    const auto keeper = Read(ModelList(29), false);
    ASSERT_TRUE(keeper->PrepareLoadOrder());
    // Fixed steps run from 1 to 100. Both neighbours of that range are refused and make nothing.
    EXPECT_FALSE(keeper->LoadFixedStep(0));
    EXPECT_FALSE(keeper->LoadFixedStep(101));
    EXPECT_EQ(keeper->GetLoadedCount(), 0u);
    EXPECT_TRUE(keeper->LoadFixedStep(50));
    EXPECT_EQ(keeper->GetLoadedCount(), 14u);
    EXPECT_EQ(keeper->Models().size(), 14u);
    EXPECT_TRUE(keeper->LoadFixedStep(51));
    EXPECT_EQ(keeper->GetLoadedCount(), 14u);
    EXPECT_TRUE(keeper->LoadFixedStep(100));
    EXPECT_EQ(keeper->GetLoadedCount(), 29u);
    EXPECT_EQ(keeper->Models().size(), 29u);
}

// At 40 ms a resource, the slice goes on after 40 and 80 ms and stops after 120, so each call
// makes three. The time is checked after a resource is finished, so a slice can overrun its limit
// by part of one resource.
TEST_F(DataKeeperTest, ASliceStopsAfterTheFirstResourceThatEndsPastTheLimit)
{
    const auto keeper = Read(ModelList(10), false);
    // The keeper takes ownership of the maker. It has to be set before the first fixed step, or
    // the resources would be made without moving the clock.
    keeper->SetResourceMaker(std::make_unique<TimedMaker>(40 * kMilliseconds));
    ASSERT_TRUE(keeper->PrepareLoadOrder());
    // Returns false because the target of step 100 is all 10 entries and only three are made. The
    // next call with the same step carries on from there.
    EXPECT_FALSE(keeper->LoadFixedStep(100));
    EXPECT_EQ(keeper->GetLoadedCount(), 3u);
    EXPECT_FALSE(keeper->LoadFixedStep(100));
    EXPECT_EQ(keeper->GetLoadedCount(), 6u);
    // Without a time limit every entry is made in one call.
    EXPECT_TRUE(keeper->LoadFixedStep(DataKeeper::kAllAtOnce));
    EXPECT_EQ(keeper->GetLoadedCount(), 10u);
    EXPECT_EQ(keeper->Models().size(), 10u);
}

/// A derived keeper with three steps of its own.
class StagedKeeper : public DataKeeper
{
public:
    // Raises the total to 104 steps: step 0 prepares the order, 1 to 100 are the fixed steps, and
    // 101 to 103 belong to this class.
    StagedKeeper() : DataKeeper("en") { extraSteps = 3; }
    // The result tells LoadStep whether the step is finished. Answering false below 101 leaves an
    // unfinished fixed step to be repeated, while the keeper's own steps finish at their first
    // call.
    bool Load(std::uint32_t step) override
    {
        calls.push_back(step);
        return step >= 101;
    }
    std::vector<std::uint32_t> calls;
};

TEST_F(DataKeeperTest, StepsRiseByOneAFrameUntilTheDerivedStepsAreDone)
{
    WriteList("ui/lists/list.xml", ModelList(20));
    StagedKeeper keeper;
    keeper.LoadResourceFile("data\\ui\\lists\\list.xml", false);
    float progress = 0.0f;
    // The step counter names the step to do next, so call 1 performs step 0 and leaves the counter
    // at 1, and call 104 performs step 103.
    for (std::uint32_t call = 1; call <= 104; ++call)
    {
        SCOPED_TRACE(call);
        keeper.LoadStep();
        EXPECT_EQ(keeper.GetStep(), call);
        // Progress is a float and the difference of two such values carries rounding, hence a
        // tolerance instead of an exact comparison.
        EXPECT_NEAR(keeper.GetProgress() - progress, 1.0f / 104.0f, 1e-6f);
        progress = keeper.GetProgress();
    }
    EXPECT_EQ(keeper.Models().size(), 20u);
    EXPECT_FLOAT_EQ(keeper.GetProgress(), 1.0f);
    // Each fixed step finishes at once (floor(20 x s / 100) moves by at most one), so Load is asked only for
    // its own steps.
    EXPECT_EQ(keeper.calls, (std::vector<std::uint32_t>{101, 102, 103}));
}

TEST_F(DataKeeperTest, UnfinishedStepsAreRepeatedAndOfferedToTheDerivedKeeper)
{
    // 250 entries: the fixed steps' targets move by 2 or 3; a slice makes two resources of 60 ms.
    WriteList("ui/lists/list.xml", ModelList(250));
    StagedKeeper keeper;
    keeper.LoadResourceFile("data\\ui\\lists\\list.xml", false);
    keeper.SetResourceMaker(std::make_unique<TimedMaker>(60 * kMilliseconds));
    std::uint32_t calls = 0;
    // The loop ends when the counter reaches 104. The cap of 1000 calls turns a step that never
    // finishes into a failed check instead of an endless test.
    while (keeper.GetStep() < keeper.GetExtraSteps() + 101 && calls < 1000)
    {
        keeper.LoadStep();
        ++calls;
    }
    EXPECT_EQ(keeper.Models().size(), 250u);
    // Steps whose target moves by 3 take two calls: half of the hundred.
    EXPECT_EQ(calls, 104u + 50u);
    const std::vector<std::uint32_t> own(keeper.calls.end() - 3, keeper.calls.end());
    EXPECT_EQ(own, (std::vector<std::uint32_t>{101, 102, 103}));
    // Load was offered each of the 50 unfinished fixed steps once, and then its own three steps.
    ASSERT_EQ(keeper.calls.size(), 53u);
    // Step 1 needs two entries and fits in one slice. Step 2 goes from 2 to 5, makes only two of
    // its three, and is the first one offered.
    EXPECT_EQ(keeper.calls.front(), 2u);
}

TEST_F(DataKeeperTest, AFixedSeedGivesAFixedOrder)
{
    const auto shuffled = [this]
    {
        // Seeded inside the lambda so that both runs start from the same random state; seeding
        // once outside would let the second run continue the sequence.
        Nerovane::SetRandomSeed(1234);
        const auto keeper = Read(ModelList(8), false);
        EXPECT_TRUE(keeper->PrepareLoadOrder());
        std::vector<std::string> names;
        for (const ResourceEntry* entry : keeper->PendingEntries())
            names.push_back(entry->name);
        return names;
    };
    const std::vector<std::string> first = shuffled();
    EXPECT_EQ(first, shuffled());
    // Pins the exact order, not just its repeatability. A change to the random generator, to the
    // shuffle or to the number of values drawn before it will show up here.
    EXPECT_EQ(first, (std::vector<std::string>{"m2", "m7", "m5", "m0", "m4", "m6", "m1", "m3"}));
}

// The four entries cover the different outcomes: "staged" gives four preloads, "atlas" one, since
// its net of frames lies in a single picture, and "broken" and "bare" give none.
TEST_F(DataKeeperTest, PreloadsPutTheTexturesOfEachResourceJustBeforeIt)
{
    TestSupport::WriteQuadModel(Data(), "ui/lists/staged", 2, 3);
    TestSupport::WriteQuadModel(Data(), "ui/lists/broken", 1);
    // Written after the model so that these bytes are what the keeper finds. The unreadable file
    // is logged and costs the model its preloads, but the model itself is still made.
    TestSupport::WriteBytes(Data(), "ui/lists/broken.srf", {'N', 'V', 'S', 'R', 'F', 1, 2});
    TestSupport::WriteBytes(Data(), "ui/lists/atlas.png", TestSupport::PicturePng(8, 5));
    const std::size_t materials = Materials();
    {
        const auto keeper = Read(Resources("<model name='staged' file_name='staged.nvm' temporary_textures='1'/>"
                                           "<model name='broken' file_name='broken.nvm'/>"
                                           "<shader name='atlas' diffuse_file_name='atlas.png' animation_type='net' "
                                           "net_size='2 2' frame_count='4'/>"
                                           "<model name='bare'/>"),
                                 false);
        // The first step only prepares: it shuffles the entries and inserts the preloads. Nothing
        // is made yet, so the whole order can still be read from the pending entries.
        keeper->LoadStep();
        ASSERT_EQ(keeper->GetStep(), 1u);
        EXPECT_TRUE(Logged("broken.srf"));
        // Each resource's preloads come just before it, named after its index in the shuffled order.
        std::vector<std::string> order;
        for (const ResourceEntry* entry : keeper->PendingEntries())
            order.push_back(entry->name);
        // The shuffle is not seeded here, so the expected order is rebuilt from the one found. The
        // preloads are skipped, and each real entry is given back the preloads that it should have
        // before it.
        std::vector<std::string> expected;
        std::uint32_t index = 0;
        for (const std::string& name : order)
        {
            if (name.starts_with("temp_loading_"))
                continue;
            // If "staged" is the third real entry its index is 2, and the names run from
            // "temp_loading_2_0_0" to "temp_loading_2_1_2".
            if (name == "staged")
                for (const char* suffix : {"_0_0", "_1_0", "_1_1", "_1_2"})
                    expected.push_back("temp_loading_" + std::to_string(index) + suffix);
            if (name == "atlas")
                expected.push_back("temp_loading_" + std::to_string(index) + "_0_0");
            expected.push_back(name);
            // Advances for real entries only, so the preloads do not shift the numbers of the
            // resources after them.
            ++index;
        }
        EXPECT_EQ(order, expected);
        for (const ResourceEntry* entry : keeper->PendingEntries())
            if (entry->preload)
            {
                EXPECT_EQ(entry->kind, 0);
                // The preloads take the resource's temporary-textures switch.
                EXPECT_EQ(entry->temporaryTextures, entry->description->stages[0].colourFile.find("staged") !=
                                                        std::string::npos);
                EXPECT_EQ(entry->description->stageCount, 1u);
                // Paths in a description are relative to the data root. One that already carried
                // the root would be looked up under "data\\data\\", which the log check further
                // down also rules out.
                EXPECT_FALSE(entry->description->stages[0].colourFile.starts_with("data\\"));
            }

        // The base keeper owns no step beyond the fixed ones.
        while (keeper->GetStep() < 101)
            keeper->LoadStep();
        // Four preloads for "staged" and one for "atlas". They are kept apart from the named
        // shaders, so ShaderUsers holds just "atlas".
        EXPECT_EQ(keeper->TemporaryShaderUsers().size(), 5u);
        EXPECT_EQ(keeper->Models().size(), 3u);
        EXPECT_EQ(keeper->ShaderUsers().size(), 1u);
        EXPECT_FALSE(Logged("data\\data\\"));
        // Every preload found its picture (the fixture's pictures are 8 x 8).
        for (const auto& preload : keeper->TemporaryShaderUsers())
            EXPECT_EQ(preload->shader->GetTexture(0, 0)->image->width, 8u);
    }
    // The temporary shader users have to go with the keeper as well, or the count would stay
    // higher.
    EXPECT_EQ(Materials(), materials);
}

// The model file is the one that gives four preloads in the stepped run. LoadAll makes both models
// in one go and leaves the temporary list empty.
TEST_F(DataKeeperTest, AllAtOnceMakesEverythingWithoutPreloads)
{
    TestSupport::WriteQuadModel(Data(), "ui/lists/staged", 2, 3);
    StagedKeeper keeper;
    WriteList("ui/lists/list.xml", Resources("<model name='a' file_name='staged.nvm'/><model name='b'/>"));
    keeper.LoadResourceFile("data\\ui\\lists\\list.xml", false);
    keeper.LoadAll();
    EXPECT_EQ(keeper.Models().size(), 2u);
    EXPECT_TRUE(keeper.TemporaryShaderUsers().empty());
    // The derived keeper gets a single call with the special step value, not one call for each of
    // its own steps, so an override has to handle that value by doing all its work.
    EXPECT_EQ(keeper.calls, (std::vector<std::uint32_t>{DataKeeper::kAllAtOnce}));
    EXPECT_EQ(keeper.GetProgress(), 1.0f);
    // The counter ends at 103 here, while a stepped run ends at 104, yet progress is exactly 1.
    EXPECT_EQ(keeper.GetStep(), 103u);
}

// Returns the message of a fatal error, or "no error" so that a list which loads after all fails
// the comparison with a readable text. Other exception types pass through and fail the test.
std::string FatalOf(DataKeeper& keeper, const std::string& path, bool immediate)
{
    try
    {
        keeper.LoadResourceFile(path, immediate);
    }
    catch (const Nerovane::FatalError& error)
    {
        return error.message;
    }
    return "no error";
}

TEST_F(DataKeeperTest, UnreadableListsAreFatalWithTheReadersText)
{
    DataKeeper keeper("en");
    // The message names the full path, with the engine's base folder in front of the path that the
    // keeper was given.
    EXPECT_EQ(FatalOf(keeper, "data\\ui\\none.xml", true),
              "Failed to open \"" + temp.DrivePath() + "\\data\\ui\\none.xml\" file");
    EXPECT_TRUE(Logged("PROGRAM ABORTING: Failed to open"));
    WriteList("ui/bad.xml", "<resources><model name='a'></resources>");
    EXPECT_TRUE(FatalOf(keeper, "data\\ui\\bad.xml", false).starts_with("XML format error at line 1"));
    // Neither failed list may leave entries behind, even though the second one had already opened
    // a model element.
    EXPECT_TRUE(keeper.PendingEntries().empty());
}

TEST_F(DataKeeperTest, HostileListsEndInTheFatalPathWithoutHanging)
{
    // Builds 50,000 nested groups around one model. The depth must not exhaust the stack while the
    // list is read.
    std::string deep;
    for (int i = 0; i < 50000; ++i)
        deep += "<g>";
    deep += "<model name='deep'/>";
    for (int i = 0; i < 50000; ++i)
        deep += "</g>";
    {
        const auto keeper = Read(Resources(deep), false);
        ASSERT_EQ(keeper->PendingEntries().size(), 1u);
        // Each group adds "g/" to the name and the model adds "deep", so the length is 50,000 * 2
        // + 4 = 100,004.
        EXPECT_EQ(keeper->PendingEntries()[0]->name.size(), 50000u * 2 + 4);
    }
    // A count of -1 reads as 4294967295 rounds, and the nested loops would make 10,000,000,000, so
    // both meet the limit of 1,000,000 repeats. The 200,000 models stay below that limit and meet
    // the one for resources instead.
    const struct
    {
        const char* what;
        std::string xml;
        std::string fatal;
    } cases[] = {
        {"endless empty loop", Resources("<loop count='-1'/>"), "repeats its elements more than 1000000 times"},
        {"nested loops", Resources("<loop count='100000'><loop count='100000'><g/></loop></loop>"),
         "repeats its elements more than 1000000 times"},
        {"too many resources", Resources("<loop count='200000'><model name='m%i%'/></loop>"),
         "declares more than 100000 resources"},
        {"numbered frames", Resources("<shader name='s' animation_type='diffuse' frame_count='-1'/>"),
         "numbers more than 10000 frames in \"s\""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        WriteList("ui/lists/hostile.xml", c.xml);
        // A new keeper for each case, so that entries or loop rounds counted for one list cannot
        // affect the next.
        DataKeeper keeper("en");
        EXPECT_EQ(FatalOf(keeper, "data\\ui\\lists\\hostile.xml", false),
                  "(DataKeeper::LoadResourceFile): \"data\\ui\\lists\\hostile.xml\" " + c.fatal);
    }
}

// Damaged models and particle files still give registered objects, so a list with them loads to
// its end. A damaged texture pack is different: its error leaves LoadResourceFile.
TEST_F(DataKeeperTest, UnreadableResourceFilesGiveTheEnginesFallbacks)
{
    TestSupport::WriteBytes(Data(), "ui/lists/bad.nvm", {1, 2, 3});
    TestSupport::WriteBytes(Data(), "ui/lists/bad.nps", {1, 2, 3});
    TestSupport::WriteBytes(Data(), "ui/lists/bad.tpf", {1, 2, 3});
    const auto keeper = Read(Resources("<model name='m' file_name='bad.nvm'/><particles name='p' file_name='bad.nps'/>"
                                       "<particles name='outside' file_name='..\\..\\..\\..\\etc\\passwd'/>"),
                             true);
    // A box named after the file, not the keeper's fallback.
    EXPECT_EQ(keeper->GetModel("m")->name, "ui\\lists\\bad.nvm");
    // Both names are registered, the one with the damaged file and the one whose path climbs above
    // the data folder.
    EXPECT_EQ(keeper->ParticleSystems().size(), 2u);
    EXPECT_FALSE(HasError("(DataKeeper::GetModel): There is no \"m\" resource"));

    // A pack that cannot be read is not caught by the keeper.
    WriteList("ui/lists/pack.xml", Resources("<texture_pack name='t' file_name='bad.tpf'/>"));
    // The error passes to the caller before the pack is registered, so the keeper must hold no
    // pack named "t" afterwards.
    EXPECT_THROW(keeper->LoadResourceFile("data\\ui\\lists\\pack.xml", true), Nerovane::Error);
    EXPECT_TRUE(keeper->TexturePacks().empty());
}

} // namespace
