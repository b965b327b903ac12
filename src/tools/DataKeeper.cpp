/// @file
/// The resource keeper: reading resource lists, making and registering the
/// resources, time-sliced loading and the fallbacks.
#include "tools/DataKeeper.h"

#include "core/Error.h"
#include "core/FileManager.h"
#include "core/FilePaths.h"
#include "core/MessageManager.h"
#include "core/Random.h"
#include "core/StringUtils.h"
#include "core/Timer.h"
#include "core/TimerManager.h"
#include "core/XMLNode.h"
#include "core/XMLParser.h"
#include "render/AnimationControl.h"
#include "render/Model.h"
#include "render/ModelManager.h"
#include "render/ParticleSystem.h"
#include "render/ParticleSystemManager.h"
#include "render/ShaderDescriptor.h"
#include "render/ShaderManager.h"
#include "render/SpriteGroup.h"
#include "tools/TexturePack.h"

#include <algorithm>
#include <utility>

namespace GameTools
{

namespace
{

// Reads resource lists, makes the objects they declare and hands them out by name.
// LoadResourceFile parses a list and ListReader walks it, passing each resource straight to Create
// or storing it in the pending list. LoadStep then works the pending list off over many calls:
// step 0 shuffles it and adds the texture preloads, steps 1 to 100 make a growing share of it, and
// Load takes the steps after that. These stages share the step, the loaded count and the pending
// list, so deferred lists belong before the first LoadStep if their entries are to get preloads.
// The managers for timers, shaders and models must exist before a keeper is built.
constexpr std::size_t kPendingReserve = 4000;
// Both tables are indexed by ResourceKind. They only set starting capacity; the vectors still grow
// past it.
constexpr std::size_t kEntryReserve[4] = {2000, 2000, 1000, 100};
constexpr std::size_t kTemporaryReserve[4] = {2000, 2000, 1000, 50};

void LogError(const std::string& text)
{
    if (Nerovane::MessageManager* log = Nerovane::MessageManager::Get())
        log->LogError(text);
}

[[noreturn]] void Fatal(const std::string& text)
{
    // The message goes to the log first, when there is one, because the exception may end the
    // program.
    if (Nerovane::MessageManager* log = Nerovane::MessageManager::Get())
        log->LogFatalError(text);
    throw Nerovane::FatalError(text);
}

std::string Duplicated(const char* operation, const char* what, const std::string& name)
{
    return std::string("(DataKeeper::") + operation + "): " + what + " \"" + name + "\" is duplicated";
}

std::string Missing(const char* operation, const std::string& name)
{
    return std::string("(DataKeeper::") + operation + "): There is no \"" + name + "\" resource";
}

/// Registers `object` under `name` unless the name is taken; a refused object is released at once.
template <typename Table, typename Handle>
void Register(Table& table, const std::string& name, Handle object, const char* operation, const char* what)
{
    if (!object)
        return;
    if (table.contains(name))
    {
        // The handle was taken by value, so returning here destroys it and runs its deleter, while
        // the object registered first stays untouched.
        LogError(Duplicated(operation, what, name));
        return;
    }
    table.emplace(name, std::move(object));
}

template <typename Table, typename Fallback>
auto Find(const Table& table, const std::string& name, const Fallback& fallback, const char* operation)
{
    // The result is a plain pointer that the keeper goes on owning; callers must not delete it.
    const auto found = table.find(name);
    if (found != table.end())
        return found->second.get();
    LogError(Missing(operation, name));
    return fallback.get();
}

void HideModel(Nerovane::SpriteGroup* group)
{
    // Clears the visible bit alone and leaves the other flags as they are. A null group or a group
    // without a model is accepted.
    if (group != nullptr && group->model != nullptr)
        group->model->flags &= ~static_cast<std::uint32_t>(Nerovane::ModelVisible);
}

std::uint32_t AnimationType(const std::string& text)
{
    static const std::pair<const char*, std::uint32_t> kTypes[] = {
        {"net", 1}, {"diffuse", 2}, {"opacity", 3}, {"diffuse_and_opacity", 4}};
    for (const auto& [name, type] : kTypes)
        if (text == name)
            return type;
    // A missing attribute and an unknown word both end up here as type 0.
    return 0;
}

/// "the folder after the first data\": "data\ui\background\list.xml" gives "ui\background".
std::string ListFolder(const std::string& path)
{
    static const std::string kData = "data\\";
    const std::size_t data = path.find(kData);
    // A path without "data\" is used whole, so its full directory becomes the folder.
    const std::string rest = data == std::string::npos ? path : path.substr(data + kData.size());
    return Nerovane::GetFileDirectory(rest);
}

} // namespace

void ShaderUserRelease::operator()(Nerovane::ShaderUser* user) const
{
    // Removing an instance the manager does not hold is fatal, so each leaves exactly once, here.
    if (Nerovane::ShaderManager* manager = Nerovane::ShaderManager::Get())
        manager->RemoveShaderUser(user);
}

// Defined here and not in the header, because the entry owns a ShaderDescriptor that the header
// only forward-declares, and deleting it needs the complete type.
ResourceEntry::ResourceEntry() = default;
ResourceEntry::~ResourceEntry() = default;

Nerovane::ShaderUser* ResourceMaker::CreateShaderUser(const Nerovane::ShaderDescriptor& description,
                                                      bool temporaryTextures)
{
    // The instance comes back as a plain pointer still held by the manager; Create wraps it in a
    // handle so that it is removed exactly once.
    return Nerovane::ShaderManager::Get()->CreateShaderUser(description, temporaryTextures);
}

std::unique_ptr<Nerovane::Model> ResourceMaker::LoadModel(const std::string& path, std::uint32_t flags,
                                                          bool temporaryTextures)
{
    return Nerovane::ModelManager::Get()->LoadModel(path, flags, temporaryTextures);
}

std::unique_ptr<Nerovane::ParticleSystem> ResourceMaker::LoadParticleSystem(const std::string& path,
                                                                            bool temporaryTextures)
{
    return Nerovane::ParticleSystemManager::Get()->LoadParticleSystem(path, temporaryTextures);
}

std::unique_ptr<TexturePack> ResourceMaker::LoadTexturePack(const std::string& path, bool temporaryTextures)
{
    return std::make_unique<TexturePack>(path, temporaryTextures);
}

/// Walks one list's element tree without recursion (the XML reader accepts any depth), turning every resource
/// element into an object or a pending entry.
class DataKeeper::ListReader
{
public:
    ListReader(DataKeeper& keeper, const std::string& path, bool immediate)
        : keeper(keeper), path(path), folder(ListFolder(path)), immediate(immediate)
    {
    }

    void Walk(const XMLNode& document)
    {
        // The document element is read as the only child of the nameless document node.
        ParseResourceNode(document);
        // Each turn does one of three things with the innermost frame: visits its next child,
        // starts another round of its loop, or drops it.
        while (!frames.empty())
        {
            Frame& frame = frames.back();
            const auto& children = frame.node->GetAllChildren();
            if (frame.next < children.size())
            {
                // The index moves on before the child is parsed, because parsing may push a frame,
                // which can reallocate the vector and leave the frame reference dangling. Nothing
                // may use that reference after the parse.
                const XMLNode& child = *children[frame.next++];
                // Cuts off what an earlier sibling added. Inside "ui/" (length 3) a group "menu"
                // makes the prefix "ui/menu/"; for the next child of "ui" it is cut back to "ui/".
                prefix.resize(frame.prefixLength);
                Visit();
                ParseResourceNode(child);
                continue;
            }
            // The count is an exclusive end: start 0 and count 3 give the rounds 0, 1 and 2, and
            // the step to 3 ends the loop.
            if (frame.loop && ++frame.value < frame.count)
            {
                // A new round counts as a visit too, so a loop without children also runs into the
                // limit.
                Visit();
                // The last counter belongs to this frame, since inner loops have removed theirs by
                // the time they are left.
                counters.back().value = frame.value;
                frame.next = 0;
                continue;
            }
            // Counters and loop frames come and go together; leaving one behind would substitute a
            // finished loop's value into later names.
            if (frame.loop)
                counters.pop_back();
            frames.pop_back();
        }
    }

private:
    /// An element whose children are being walked.
    struct Frame
    {
        // Points into the parsed document, which LoadResourceFile keeps alive for the whole walk.
        const XMLNode* node = nullptr;
        /// The length of the shared prefix that names its children: nested groups share one text, so deep
        /// nesting costs no copies.
        std::size_t prefixLength = 0;
        // Index of the next child to visit; set back to 0 for each loop round.
        std::size_t next = 0;
        bool loop = false;
        std::uint32_t value = 0;
        std::uint32_t count = 0;
    };

    static const XMLValue* Attribute(const XMLNode& node, const char* name)
    {
        // A null result means the attribute is absent; the readers below then answer with their
        // fallback.
        return node.GetAttribute(name, XMLSilent);
    }
    static std::string Text(const XMLNode& node, const char* name, const std::string& fallback)
    {
        const XMLValue* value = Attribute(node, name);
        return value != nullptr ? value->GetString() : fallback;
    }
    static std::uint32_t Unsigned(const XMLNode& node, const char* name, std::uint32_t fallback)
    {
        const XMLValue* value = Attribute(node, name);
        // A negative number wraps around: -1 becomes 4294967295, and a loop with that count is
        // stopped by the visit limit.
        return value != nullptr ? static_cast<std::uint32_t>(value->GetInt()) : fallback;
    }
    static bool Flag(const XMLNode& node, const char* name, bool fallback)
    {
        const XMLValue* value = Attribute(node, name);
        return value != nullptr ? value->GetBool() : fallback;
    }

    /// One element met with the current prefix.
    void ParseResourceNode(const XMLNode& node)
    {
        // Loops are recognised before the name is looked at, so a name on a loop element has no
        // effect.
        if (node.GetName() == "loop")
            return EnterLoop(node);
        const std::string name = Text(node, "name", "");
        // An element with a name is a leaf: no frame is pushed, so its children are not walked.
        if (!name.empty())
            return ReadResource(node, prefix + Substitute(name));
        // Other unnamed elements are groups and lend their tag to the names below them: a "button"
        // inside "ui" becomes "ui/button". The "resources" element and the nameless document node
        // add nothing.
        if (node.GetName() != "resources" && !node.GetName().empty())
            prefix += node.GetName() + "/";
        frames.push_back({&node, prefix.size()});
    }

    void EnterLoop(const XMLNode& node)
    {
        const std::uint32_t start = Unsigned(node, "start", 0);
        const std::uint32_t count = Unsigned(node, "count", 0);
        // An empty range pushes neither counter nor frame, which skips the children altogether.
        if (start >= count)
            return;
        // The counter is pushed with its start value before any child is read, so the first round
        // already substitutes it. A loop adds nothing to the prefix.
        counters.push_back({Text(node, "counter", "i"), start});
        frames.push_back({&node, prefix.size(), 0, true, start, count});
    }

    void ReadResource(const XMLNode& node, const std::string& fullName)
    {
        // A resource without a language belongs to all of them; one for another language is
        // dropped before it counts towards the limit.
        if (const XMLValue* wanted = Attribute(node, "language"); wanted != nullptr)
            if (wanted->GetString() != keeper.language)
                return;
        const std::string& element = node.GetName();
        auto entry = std::make_unique<ResourceEntry>();
        entry->name = fullName;
        entry->temporaryTextures = Flag(node, "temporary_textures", false);
        if (element == "shader")
            ReadShader(node, *entry);
        else if (element == "model")
            ReadModel(node, *entry);
        else if (element == "particles")
            ReadFile(node, *entry, ResourceParticleSystem);
        else if (element == "texture_pack")
            ReadFile(node, *entry, ResourceTexturePack);
        else
            return;
        // Every loop round counts its resources anew. Exactly 100000 are accepted and the next one
        // is fatal.
        if (++resources > kMaxListResources)
            Fatal(TooLarge("declares more than " + std::to_string(kMaxListResources) + " resources"));
        // An immediate entry lives only until this method returns, while a deferred one passes to
        // the keeper's stores.
        if (immediate)
            keeper.Create(*entry);
        else
            keeper.AddPending(std::move(entry));
    }

    void ReadFile(const XMLNode& node, ResourceEntry& entry, ResourceKind kind) const
    {
        entry.kind = kind;
        // The counters are put into the file name before the folder is joined on, so the folder
        // stays as it is.
        entry.filePath = Nerovane::CombinePath(Substitute(Text(node, "file_name", "unknown_file_name")), folder);
    }

    void ReadModel(const XMLNode& node, ResourceEntry& entry) const
    {
        ReadFile(node, entry, ResourceModel);
        entry.vertexColours = Flag(node, "color_verticies", false);
        if (const XMLValue* speed = Attribute(node, "animation_speed"))
        {
            // The flag keeps an absent speed apart from a speed of 0: without the attribute Create
            // leaves the model's own speed alone.
            entry.hasAnimationSpeed = true;
            entry.animationSpeed = speed->GetFloat();
        }
    }

    void ReadShader(const XMLNode& node, ResourceEntry& entry) const
    {
        entry.kind = ResourceShaderUser;
        const std::string colour = Substitute(Nerovane::CombinePath(Text(node, "diffuse_file_name", ""), folder));
        std::string option = Text(node, "opacity_file_name", "");
        // "32bit" is an option word and not a file, so it must not be joined with the folder.
        if (option != "32bit")
            option = Substitute(Nerovane::CombinePath(option, folder));
        const std::uint32_t type = AnimationType(Text(node, "animation_type", ""));
        // Without a net size the texture counts as a single 1 by 1 cell.
        int netSize[2] = {1, 1};
        if (const XMLValue* net = Attribute(node, "net_size"))
            net->GetIntList(netSize);
        const std::uint32_t frames = Unsigned(node, "frame_count", 1);
        // Each numbered frame is a texture of its own: a count beyond what a material file may hold is no list.
        const bool numbered = type >= Nerovane::ShaderAnimationNumberedColour;
        if (numbered && frames > Nerovane::ShaderDescriptor::kMaxNumberedFrames)
            Fatal(TooLarge("numbers more than " + std::to_string(Nerovane::ShaderDescriptor::kMaxNumberedFrames) +
                           " frames in \"" + entry.name + "\""));
        // An absent speed is passed on as 0.
        const float speed = Attribute(node, "animation_speed") != nullptr
                                ? Attribute(node, "animation_speed")->GetFloat()
                                : 0.0f;
        entry.description = std::make_unique<Nerovane::ShaderDescriptor>(
            option, type, static_cast<std::uint32_t>(netSize[0]), static_cast<std::uint32_t>(netSize[1]), frames,
            speed, colour, Flag(node, "clamp", true));
    }

    std::string Substitute(const std::string& text) const { return SubstituteCounters(text, counters); }

    void Visit()
    {
        // Bounds nested loops, whose rounds multiply: two nested loops of 2000 would need over
        // four million visits and are stopped after the first million.
        if (++visits > kMaxListElementVisits)
            Fatal(TooLarge("repeats its elements more than " + std::to_string(kMaxListElementVisits) + " times"));
    }

    std::string TooLarge(const std::string& what) const
    {
        return "(DataKeeper::LoadResourceFile): \"" + path + "\" " + what;
    }

    DataKeeper& keeper;
    const std::string path;
    const std::string folder;
    const bool immediate;
    // The path from the document down to the innermost open element, used as a stack in place of
    // recursion.
    std::vector<Frame> frames;
    // One text shared by all frames; each frame remembers only how much of it is its own.
    std::string prefix;
    // Active loops, outermost first, which is the order SubstituteCounters works through.
    std::vector<Counter> counters;
    std::uint32_t resources = 0;
    std::uint32_t visits = 0;
};

DataKeeper::DataKeeper(const std::string& givenLanguage)
    : language(givenLanguage), maker(std::make_unique<ResourceMaker>())
{
    // The timer manager hands out the timer and takes it back in the destructor.
    loadingTimer = Nerovane::TimerManager::Get()->CreateTimer(true, 0.0f);
    // The default description serves the shader, sprite group and texture pack fallbacks. The
    // fallbacks are made here directly and not through the maker, so replacing the maker does not
    // change them.
    const Nerovane::ShaderDescriptor plain;
    fallbackShaderUser.reset(Nerovane::ShaderManager::Get()->CreateShaderUser(plain, false));
    fallbackModel = Nerovane::ModelManager::Get()->CreateBoxModel({-1, -1, -1}, {1, 1, 1}, 0);
    fallbackSpriteGroup = std::make_unique<Nerovane::SpriteGroup>(1, plain, false);
    // The sprite group and particle fallbacks have their visible flag cleared; the box model keeps
    // its flags.
    HideModel(fallbackSpriteGroup.get());
    fallbackParticleSystem = std::make_unique<Nerovane::ParticleSystem>();
    HideModel(fallbackParticleSystem->spriteGroup);
    fallbackTexturePack = std::make_unique<TexturePack>(plain);

    pending.reserve(kPendingReserve);
    for (std::size_t kind = 0; kind < 4; ++kind)
        entryStores[kind].reserve(kEntryReserve[kind]);
    temporaryShaderUsers.reserve(kTemporaryReserve[ResourceShaderUser]);
    temporaryModels.reserve(kTemporaryReserve[ResourceModel]);
    temporaryParticleSystems.reserve(kTemporaryReserve[ResourceParticleSystem]);
    temporaryTexturePacks.reserve(kTemporaryReserve[ResourceTexturePack]);
}

DataKeeper::~DataKeeper()
{
    if (Nerovane::TimerManager* timers = Nerovane::TimerManager::Get())
        timers->DeleteTimer(loadingTimer);
    // The two lists only point at entries that the stores own, so they are emptied before the
    // stores.
    pending.clear();
    order.clear();
    for (auto& store : entryStores)
        store.clear();
    // Material instances leave through the manager by their handle's deleter. The models, particle
    // systems and texture packs are freed after this body, by the members' own destructors.
    shaderUsers.clear();
    temporaryShaderUsers.clear();
    fallbackShaderUser.reset();
}

bool DataKeeper::Load(std::uint32_t)
{
    // The base class completes no step. A derived keeper must answer true for each step it owns,
    // or LoadStep stays at 101.
    return false;
}

void DataKeeper::LoadResourceFile(const std::string& path, bool immediate)
{
    XMLNode* parsed = nullptr;
    try
    {
        XMLParser().ParseFile(path, parsed);
    }
    catch (const Nerovane::FileError& error)
    {
        // Turns a file error into the logged fatal error; exceptions of other types pass through
        // unchanged.
        Fatal(error.message);
    }
    // Takes ownership of the tree, so it is freed even when the walk ends in a fatal error.
    const std::unique_ptr<XMLNode> document(parsed);
    if (document)
        ListReader(*this, path, immediate).Walk(*document);
}

std::string DataKeeper::SubstituteCounters(const std::string& text, const std::vector<Counter>& counters)
{
    std::string result = text;
    for (const Counter& counter : counters)
    {
        // For "img_%i3%.png" with counter "i" at 7, the token is "%i3%", the width is 3 and the
        // result is "img_007.png". A plain "%i%" has width 0 and gives "7".
        const std::size_t open = result.find("%" + counter.name);
        if (open == std::string::npos)
            continue;
        const std::size_t close = result.find('%', open + 1);
        if (close == std::string::npos)
            continue;
        const std::string token = result.substr(open, close - open + 1);
        // Keeps the start inside the token even when the counter's name itself contains a percent
        // sign.
        const std::size_t widthStart = std::min(open + 1 + counter.name.size(), close);
        // Leading digits only, and no wider than an unsigned number's ten digits.
        unsigned width = 0;
        // Capping after every digit also keeps the product small, so a long run of digits cannot
        // overflow; "%i12%" gives width 10.
        for (std::size_t i = widthStart; i < close && result[i] >= '0' && result[i] <= '9'; ++i)
            width = std::min(width * 10 + static_cast<unsigned>(result[i] - '0'), kMaxCounterWidth);
        Nerovane::ReplaceAll(result, token, Nerovane::UIntToString(counter.value, width));
    }
    return result;
}

void DataKeeper::LoadStep()
{
    // The stages are tried in order and the first to answer true advances the step, by one per
    // call. An unfinished slice leaves the step alone, so the next call resumes it.
    if (PrepareLoadOrder() || LoadFixedStep(step) || Load(step))
        ++step;
    // With one extra step the divisor is 102, so step 51 shows as 0.5.
    progress = static_cast<float>(step) / static_cast<float>(extraSteps + 101);
}

bool DataKeeper::PrepareLoadOrder()
{
    if (step != 0)
        return false;
    loadingTimer->SetTime(0.0f);
    // A count of 0 marks the first slice. Later slices have handled at least one entry, so they
    // neither shuffle again nor lose the order built so far.
    if (loadedCount == 0)
    {
        // Shuffles in place, before any preload is added, so that each preload keeps its position
        // ahead of its own resource.
        for (std::size_t i = 1; i < pending.size(); ++i)
            std::swap(pending[i], pending[Nerovane::Random(static_cast<std::uint32_t>(i + 1))]);
        order.clear();
        // Room for nine preloads per entry on average; more only cost a reallocation.
        order.reserve(pending.size() * 10);
    }
    while (loadedCount < pending.size())
    {
        ResourceEntry* entry = pending[loadedCount];
        AddPreloads(loadedCount, *entry);
        order.push_back(entry);
        ++loadedCount;
        // This can also stop right after the last entry. The next call then skips the loop and
        // finishes below.
        if (SliceIsOver())
            return false;
    }
    // From here on the count means entries made, and it must restart because the list now includes
    // the preloads.
    loadedCount = 0;
    // The new list replaces the old one, so the percentages of steps 1 to 100 cover preloads as
    // well.
    pending = std::move(order);
    order.clear();
    return true;
}

void DataKeeper::AddPreloads(std::uint32_t index, const ResourceEntry& entry)
{
    std::unique_ptr<Nerovane::ShaderDescriptor> description;
    if (entry.kind == ResourceShaderUser)
        description = std::make_unique<Nerovane::ShaderDescriptor>(*entry.description);
    else
    {
        std::string materialPath = entry.filePath;
        // The other kinds are looked up by a material file of the same name with the extension
        // "srf"; without one there is nothing to preload.
        Nerovane::ChangeFileExtension("srf", materialPath);
        const Nerovane::FileManager* files = Nerovane::FileManager::Get();
        if (files == nullptr || !files->FileExists(Nerovane::AddDataFolder(materialPath)))
            return;
        try
        {
            description = std::make_unique<Nerovane::ShaderDescriptor>(materialPath);
        }
        catch (const Nerovane::Error&)
        {
            // The reader has logged why; the resource simply loads without preloads.
            return;
        }
    }
    std::vector<std::string> names;
    for (std::uint32_t stage = 0; stage < description->stageCount; ++stage)
    {
        description->GetStageFileNames(stage, names);
        // Names come in pairs, colour then opacity. The bound skips a last name without a partner
        // and copes with an empty list.
        for (std::size_t pair = 0; pair + 1 < names.size(); pair += 2)
        {
            if (names[pair].empty())
                continue;
            auto preload = std::make_unique<ResourceEntry>();
            preload->kind = ResourceShaderUser;
            // Entry 12, stage 0, second pair gives "temp_loading_12_0_1". Create does not register
            // preloads, so these names cannot clash with listed ones.
            preload->name = "temp_loading_" + std::to_string(index) + "_" + std::to_string(stage) + "_" +
                            std::to_string(pair / 2);
            preload->temporaryTextures = entry.temporaryTextures;
            preload->preload = true;
            // The stage's names carry "data\", which a description's textures add again.
            preload->description = std::make_unique<Nerovane::ShaderDescriptor>(
                Nerovane::RemoveDataFolder(names[pair]), Nerovane::RemoveDataFolder(names[pair + 1]));
            // The store owns the preload and the order only points at it. Storing it does not move
            // the entry being read, since entries are allocated one by one.
            order.push_back(Store(std::move(preload)));
        }
    }
}

bool DataKeeper::LoadFixedStep(std::uint32_t fixedStep)
{
    const bool all = fixedStep == kAllAtOnce;
    // Step 0 and the steps above 100 belong to the other stages.
    if (!all && (fixedStep == 0 || fixedStep > 100))
        return false;
    const std::uint64_t count = pending.size();
    std::uint64_t target = count;
    if (all)
        loadedCount = 0;
    else
    {
        loadingTimer->SetTime(0.0f);
        // Rounded down, in 64 bits so the product cannot overflow: 250 entries give 2 at step 1, 5
        // at step 2 and all 250 at step 100.
        target = count * fixedStep / 100;
    }
    while (loadedCount < target)
    {
        Create(*pending[loadedCount]);
        ++loadedCount;
        // The time is checked after an entry is made, so each slice with work left makes at least
        // one, however slow it is.
        if (!all && SliceIsOver())
            break;
    }
    // True also when the slice ended exactly on the target, or when there was nothing to do: with
    // 3 entries step 1 has target 0 and completes at once.
    return loadedCount == target;
}

void DataKeeper::LoadAll()
{
    LoadFixedStep(kAllAtOnce);
    // The derived keeper gets the same special value and has to recognise it as a request for all
    // its steps.
    Load(kAllAtOnce);
    progress = 1.0f;
    step = extraSteps + 100;
}

bool DataKeeper::SliceIsOver() const
{
    // Measures from the start of the current slice, because both loading stages set the timer to 0
    // first.
    return loadingTimer->GetTime() > kSliceSeconds;
}

void DataKeeper::Create(const ResourceEntry& entry)
{
    // Each kind follows the same path: the maker builds the object, a named one goes to its table,
    // and a preload is kept without a name in a temporary list until the keeper is destroyed.
    switch (entry.kind)
    {
    case ResourceShaderUser:
    {
        // The handle owns the instance from the start; release passes it on to AddShaderUser,
        // which wraps it again.
        ShaderUserHandle user(maker->CreateShaderUser(*entry.description, entry.temporaryTextures));
        if (!entry.preload)
            return AddShaderUser(entry.name, user.release());
        if (user)
            temporaryShaderUsers.push_back(std::move(user));
        return;
    }
    case ResourceModel:
    {
        auto model = maker->LoadModel(entry.filePath, entry.vertexColours ? Nerovane::ModelColours : 0u,
                                      entry.temporaryTextures);
        // The speed is applied before the model is registered, and only if the list gave one and
        // the model has an animation.
        if (model && entry.hasAnimationSpeed && model->animation)
            model->animation->speed = entry.animationSpeed;
        if (!entry.preload)
            return AddModel(entry.name, std::move(model));
        if (model)
            temporaryModels.push_back(std::move(model));
        return;
    }
    case ResourceParticleSystem:
    {
        auto system = maker->LoadParticleSystem(entry.filePath, entry.temporaryTextures);
        if (!entry.preload)
            return AddParticleSystem(entry.name, std::move(system));
        if (system)
            temporaryParticleSystems.push_back(std::move(system));
        return;
    }
    case ResourceTexturePack:
    {
        auto pack = maker->LoadTexturePack(entry.filePath, entry.temporaryTextures);
        if (!entry.preload)
            return AddTexturePack(entry.name, std::move(pack));
        if (pack)
            temporaryTexturePacks.push_back(std::move(pack));
        return;
    }
    default:
        return;
    }
}

ResourceEntry* DataKeeper::Store(std::unique_ptr<ResourceEntry> entry)
{
    // The kind is the index, so it must be 0 to 3. Entries stay here until the keeper is
    // destroyed, and their addresses hold while the vector grows because it stores pointers.
    auto& store = entryStores[entry->kind];
    store.push_back(std::move(entry));
    return store.back().get();
}

void DataKeeper::AddPending(std::unique_ptr<ResourceEntry> entry)
{
    pending.push_back(Store(std::move(entry)));
}

void DataKeeper::AddShaderUser(const std::string& name, Nerovane::ShaderUser* user)
{
    // Wrapping the instance before the name is checked means a refused one is still removed
    // through the manager.
    Register(shaderUsers, name, ShaderUserHandle(user), "AddShaderUser", "Shader User");
}

void DataKeeper::AddModel(const std::string& name, std::unique_ptr<Nerovane::Model> model)
{
    Register(models, name, std::move(model), "AddModel", "Model");
}

void DataKeeper::AddParticleSystem(const std::string& name, std::unique_ptr<Nerovane::ParticleSystem> system)
{
    Register(particleSystems, name, std::move(system), "AddParticleSystem", "Particle System");
}

void DataKeeper::AddTexturePack(const std::string& name, std::unique_ptr<TexturePack> pack)
{
    Register(texturePacks, name, std::move(pack), "AddTexturePack", "Texture Pack");
}

void DataKeeper::KeepShaderUser(Nerovane::ShaderUser* user)
{
    // Null is skipped, so the list holds real instances only.
    if (user != nullptr)
        temporaryShaderUsers.emplace_back(user);
}

Nerovane::ShaderUser* DataKeeper::GetShaderUser(const std::string& name) const
{
    // All missing names share the one fallback, so a change made to it shows wherever it was
    // handed out.
    return Find(shaderUsers, name, fallbackShaderUser, "GetShaderUser");
}

Nerovane::Model* DataKeeper::GetModel(const std::string& name) const
{
    return Find(models, name, fallbackModel, "GetModel");
}

Nerovane::ParticleSystem* DataKeeper::GetParticleSystem(const std::string& name) const
{
    return Find(particleSystems, name, fallbackParticleSystem, "GetParticleSystem");
}

void DataKeeper::SetResourceMaker(std::unique_ptr<ResourceMaker> newMaker)
{
    // The old maker is destroyed here, and objects already made stay. The new one must not be
    // null, as Create calls it without a check.
    maker = std::move(newMaker);
}

} // namespace GameTools
