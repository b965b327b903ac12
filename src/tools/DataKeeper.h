/// @file
/// The resource keeper: every drawable resource of the game under a name
/// (material instances, model templates, particle-system templates, texture
/// packs), declared in XML resource lists. A list is read immediately (each
/// resource made while reading) or deferred (each becomes a pending entry that
/// `LoadStep` makes later, about 0.1 s of work per frame, after the textures
/// of its material have been preloaded). Lookups are exact and case-sensitive;
/// a missing name is logged and answered with a fallback object.
///
/// The game's content tables derive from it: they set `extraSteps` and own the
/// loading steps from 101 on through `Load`.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Nerovane
{
class Model;
class ParticleSystem;
class ShaderDescriptor;
class ShaderUser;
class SpriteGroup;
class Timer;
} // namespace Nerovane

namespace GameTools
{

class TexturePack;
class XMLNode;

/// Removes a material instance through the material manager (instances belong to the manager).
struct ShaderUserRelease
{
    void operator()(Nerovane::ShaderUser* user) const;
};
using ShaderUserHandle = std::unique_ptr<Nerovane::ShaderUser, ShaderUserRelease>;

enum ResourceKind : std::int32_t
{
    ResourceShaderUser = 0,
    ResourceModel = 1,
    ResourceParticleSystem = 2,
    ResourceTexturePack = 3,
};

/// One resource still to be made.
struct ResourceEntry
{
    ResourceEntry();
    ~ResourceEntry();
    ResourceEntry(const ResourceEntry&) = delete;
    ResourceEntry& operator=(const ResourceEntry&) = delete;

    std::int32_t kind = ResourceShaderUser;
    std::string name;
    bool temporaryTextures = false;
    /// A texture preload the keeper made itself: its object has no name.
    bool preload = false;
    /// Kind 0.
    std::unique_ptr<Nerovane::ShaderDescriptor> description;
    /// Kinds 1 to 3, relative to the data folder.
    std::string filePath;
    /// Kind 1.
    bool vertexColours = false;
    bool hasAnimationSpeed = false;
    float animationSpeed = 0.0f;
};

/// How the keeper makes its resources: the engine's loaders by default. Tests put a double in its place.
class ResourceMaker
{
public:
    virtual ~ResourceMaker() = default;
    virtual Nerovane::ShaderUser* CreateShaderUser(const Nerovane::ShaderDescriptor& description,
                                                   bool temporaryTextures);
    virtual std::unique_ptr<Nerovane::Model> LoadModel(const std::string& path, std::uint32_t flags,
                                                       bool temporaryTextures);
    virtual std::unique_ptr<Nerovane::ParticleSystem> LoadParticleSystem(const std::string& path,
                                                                         bool temporaryTextures);
    virtual std::unique_ptr<TexturePack> LoadTexturePack(const std::string& path, bool temporaryTextures);
};

class DataKeeper
{
public:
    /// Loading slices stop after the first resource that ends past this many seconds.
    static constexpr float kSliceSeconds = 0.1f;
    /// `LoadFixedStep`'s value for every pending entry at once, without a time limit.
    static constexpr std::uint32_t kAllAtOnce = 0xFFFFFFFFu;
    /// A list is data: beyond these it is refused as fatal.
    static constexpr std::uint32_t kMaxListResources = 100000;
    static constexpr std::uint32_t kMaxListElementVisits = 1000000;
    static constexpr std::uint32_t kMaxCounterWidth = 10;

    /// The loading timer, the fallbacks and empty tables; step 0, loaded count 0, extra steps 1, progress 0.
    explicit DataKeeper(const std::string& language);
    /// Removes every material instance through the material manager and deletes everything else it holds.
    virtual ~DataKeeper();
    DataKeeper(const DataKeeper&) = delete;
    DataKeeper& operator=(const DataKeeper&) = delete;

    /// A derived keeper's own loading step (from 101 on); true when it is complete. It is called for every
    /// step the keeper's own stages leave unfinished, so an override answers false for steps it does not own.
    virtual bool Load(std::uint32_t step);

    /// Reads one resource list: `path` is relative to the program folder and contains "data\"; file paths in
    /// the list are relative to the folder after "data\". A list that cannot be read or parsed is fatal.
    void LoadResourceFile(const std::string& path, bool immediate);

    /// One slice of deferred loading; called once per frame until the step reaches extra steps + 101.
    void LoadStep();
    /// Step 0 of deferred loading: shuffles the pending entries and puts each resource's texture preloads
    /// just before it. True when the order is complete.
    bool PrepareLoadOrder();
    /// Steps 1 to 100 make the pending entries up to step percent of them, a slice at a time; `kAllAtOnce`
    /// makes every one. True when the step's target is reached.
    bool LoadFixedStep(std::uint32_t step);
    /// Every pending entry and the derived keeper's steps at once, without the preloads; then complete.
    void LoadAll();

    /// Register an object under a name; the keeper owns it from then on. A null object is ignored; a name
    /// already taken is logged, the first object kept and the new one released.
    void AddShaderUser(const std::string& name, Nerovane::ShaderUser* user);
    void AddModel(const std::string& name, std::unique_ptr<Nerovane::Model> model);
    void AddParticleSystem(const std::string& name, std::unique_ptr<Nerovane::ParticleSystem> system);
    void AddTexturePack(const std::string& name, std::unique_ptr<TexturePack> pack);

    /// The object of exactly that name, or (logged) the fallback.
    Nerovane::ShaderUser* GetShaderUser(const std::string& name) const;
    Nerovane::Model* GetModel(const std::string& name) const;
    Nerovane::ParticleSystem* GetParticleSystem(const std::string& name) const;
    /// Whether a model of exactly that name is registered; unlike `GetModel` it logs nothing, so it can test
    /// for optional models.
    bool HasModel(const std::string& name) const { return models.contains(name); }

    std::uint32_t GetStep() const { return step; }
    std::uint32_t GetExtraSteps() const { return extraSteps; }
    float GetProgress() const { return progress; }
    const std::string& GetLanguage() const { return language; }

    /// What the keeper holds, for inspection.
    const std::map<std::string, ShaderUserHandle>& ShaderUsers() const { return shaderUsers; }
    const std::map<std::string, std::unique_ptr<Nerovane::Model>>& Models() const { return models; }
    const std::map<std::string, std::unique_ptr<Nerovane::ParticleSystem>>& ParticleSystems() const
    {
        return particleSystems;
    }
    const std::map<std::string, std::unique_ptr<TexturePack>>& TexturePacks() const { return texturePacks; }
    const std::vector<ShaderUserHandle>& TemporaryShaderUsers() const { return temporaryShaderUsers; }
    const std::vector<ResourceEntry*>& PendingEntries() const { return pending; }
    std::uint32_t GetLoadedCount() const { return loadedCount; }
    TexturePack* GetFallbackTexturePack() const { return fallbackTexturePack.get(); }

    /// The seam through which every resource is made.
    void SetResourceMaker(std::unique_ptr<ResourceMaker> maker);

    /// A loop's counter while its children are read.
    struct Counter
    {
        std::string name;
        std::uint32_t value = 0;
    };
    /// Replaces each active counter's "%<counter><width>%" token by its value, zero-padded to the width;
    /// counters outermost first.
    static std::string SubstituteCounters(const std::string& text, const std::vector<Counter>& counters);

protected:
    /// Keeps a material instance without a name: the keeper removes it with its own.
    void KeepShaderUser(Nerovane::ShaderUser* user);

    /// Steps after the fixed ones that the derived keeper's `Load` handles.
    std::uint32_t extraSteps = 1;

private:
    class ListReader;

    /// Makes the entry's object and registers it, or keeps it as a preload.
    void Create(const ResourceEntry& entry);
    /// Keeps a deferred entry (owned by the store of its kind) in the pending list.
    void AddPending(std::unique_ptr<ResourceEntry> entry);
    void AddPreloads(std::uint32_t index, const ResourceEntry& entry);
    ResourceEntry* Store(std::unique_ptr<ResourceEntry> entry);
    bool SliceIsOver() const;

    std::string language;
    Nerovane::Timer* loadingTimer = nullptr;
    std::unique_ptr<ResourceMaker> maker;
    std::vector<ResourceEntry*> pending;
    std::vector<ResourceEntry*> order;
    std::vector<std::unique_ptr<ResourceEntry>> entryStores[4];
    std::uint32_t step = 0;
    std::uint32_t loadedCount = 0;
    float progress = 0.0f;

    ShaderUserHandle fallbackShaderUser;
    std::unique_ptr<Nerovane::Model> fallbackModel;
    std::unique_ptr<Nerovane::SpriteGroup> fallbackSpriteGroup;
    std::unique_ptr<Nerovane::ParticleSystem> fallbackParticleSystem;
    std::unique_ptr<TexturePack> fallbackTexturePack;

    std::map<std::string, ShaderUserHandle> shaderUsers;
    std::map<std::string, std::unique_ptr<Nerovane::Model>> models;
    std::map<std::string, std::unique_ptr<Nerovane::ParticleSystem>> particleSystems;
    std::map<std::string, std::unique_ptr<TexturePack>> texturePacks;

    std::vector<ShaderUserHandle> temporaryShaderUsers;
    std::vector<std::unique_ptr<Nerovane::Model>> temporaryModels;
    std::vector<std::unique_ptr<Nerovane::ParticleSystem>> temporaryParticleSystems;
    std::vector<std::unique_ptr<TexturePack>> temporaryTexturePacks;
};

} // namespace GameTools
