/// @file
/// One installed machine of the café (soda, coffee, ice cream, the dustbin
/// and the like). The player clicks it with the food on the cursor: an
/// accepted food flies into its input place, the machine plays its animation
/// and its sound, and its product appears in the output place, from where a
/// click takes it back onto the cursor. A machine without productions keeps
/// nothing: what goes in is gone, and a thrown-away food that customers can
/// order is handed to the order manager, so it comes back in later orders.
///
/// Places are marker models: the lower-left corner of a marker's rectangle
/// receives the placed food's window.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace GameFramework
{
class GameAudio;
}

namespace Nerovane
{
class AnimationControl;
class GUIWindow;
class Model;
} // namespace Nerovane

namespace Pastrino
{

class CursorFood;
class Finances;
class Food;
class GameData;
class GUIGameLogicTextManager;
class OrderManager;
struct MachineAnimation;
struct MachineRecord;

class AutomaticMachine
{
public:
    /// The effect every hand-over plays ("cursor_good").
    static constexpr std::int32_t kHandOverSound = 19;
    static constexpr std::int32_t kNoSound = -1;
    /// Where a hidden input waits while the machine works on it.
    static constexpr float kHiddenInputPosition = 10000.0f;
    static constexpr std::int32_t kLayerOrderStep = 5;
    static constexpr std::int32_t kUpperLayerOrder = 10;
    /// The group key of the places from the "input" and "output" markers.
    static constexpr const char* kDefaultPlace = "default";

    /// One drawn layer: its window, the machine's own clock of its clips and the window model's control,
    /// which is kept stopped on the clock's range and position.
    struct Layer
    {
        Nerovane::GUIWindow* window = nullptr;
        std::unique_ptr<Nerovane::AnimationControl> animation;
        Nerovane::AnimationControl* shown = nullptr;
        /// The clip started last; -1, the whole model, before the first.
        std::int32_t clip = -1;
    };

    /// A name the tables do not know is fatal. The finances and the floating texts are kept for the
    /// machine's owner and not used.
    AutomaticMachine(const std::string& name, GameFramework::GameAudio& audio, const GameData& data,
                     CursorFood& cursorFood, Nerovane::GUIWindow* gameWindow, Finances* finances,
                     GUIGameLogicTextManager* floatingTexts, OrderManager& orders);
    /// Deletes the input food, the product, both layers and the four windows.
    virtual ~AutomaticMachine();
    AutomaticMachine(const AutomaticMachine&) = delete;
    AutomaticMachine& operator=(const AutomaticMachine&) = delete;

    /// One frame, after the input pass: the click, the input's flight and arrival, the layers' animation,
    /// the product once the animation ends, then the product.
    void Update();
    /// The place for the food's group, else the default one, else none.
    Nerovane::Model* GetInputPlace(const std::string& foodName) const;
    Nerovane::Model* GetProductPlace(const std::string& foodName) const;
    /// Only the machine's selection window then gets the mouse.
    void AddToModalList() const;

    /// The first of "dustbin" 22, "soda" 23, "coffee" 24, "ice_cream" 26, "cream" 25, "candyfloss" 27,
    /// "popcorn" 28 the name contains, else none.
    static std::int32_t SoundIdFor(const std::string& name);

    const std::string& GetName() const { return name; }
    const MachineRecord& GetRecord() const { return record; }
    Nerovane::GUIWindow* GetRootWindow() const { return rootWindow; }
    Nerovane::GUIWindow* GetSelectionWindow() const { return selectionWindow; }
    /// Null members when the layer's model does not exist.
    const Layer& GetLowerLayer() const { return lower; }
    const Layer& GetUpperLayer() const { return upper; }
    const std::map<std::string, Nerovane::Model*>& GetInputPlaces() const { return inputPlaces; }
    const std::map<std::string, Nerovane::Model*>& GetProductPlaces() const { return productPlaces; }
    const Food* GetInputFood() const { return inputFood.get(); }
    const Food* GetProduct() const { return product.get(); }
    std::int32_t GetSoundId() const { return soundId; }
    Finances* GetFinances() const { return finances; }
    GUIGameLogicTextManager* GetFloatingTexts() const { return floatingTexts; }

private:
    std::string ModelName(const std::string& part) const;
    /// No layer when the model does not exist.
    Layer CreateLayer(const std::string& part) const;
    /// The existing layers the clip's layer string names.
    std::vector<Layer*> LayersOf(const MachineAnimation& clip);
    void AddClips();
    static void AddClip(Layer& layer, std::int32_t id, const MachineAnimation& clip);
    /// "<prefix>" as the default place, then "<prefix>_<group>" for the groups of `foods` (of every food of
    /// the tables when there are none), the first of a group kept.
    std::map<std::string, Nerovane::Model*> FindPlaces(const std::string& prefix,
                                                       const std::vector<std::string>& foods) const;
    Nerovane::Model* FindPlace(const std::map<std::string, Nerovane::Model*>& places,
                               const std::string& foodName) const;
    /// The marker's lower-left corner on the screen.
    std::pair<float, float> PlaceCorner(Nerovane::Model& place) const;
    /// The food's window under `parent`, at the place when there is one, else where it is on the screen.
    void Place(Food& food, Nerovane::GUIWindow* parent, Nerovane::Model* place) const;

    /// What the cursor's food is to this machine.
    enum class Held
    {
        Empty,
        Input,
        Product,
        Neither,
    };

    Held Classify(const Food& held) const;
    void HandleClick();
    void HandleHover(Food& held, bool empty);
    /// The product, when there is one, onto the cursor's food with the hand-over sound.
    void TakeProductBack();
    /// The product's ingredients onto the cursor's food, the product deleted.
    void GiveProductToCursor();
    void PutProductBack(std::unique_ptr<Food> food);
    /// Whether every ingredient of the held food fits the product's recipe; then the held food gets the
    /// product's ingredients.
    bool CompleteWithProduct(Food& held);
    void PutInput(std::unique_ptr<Food> food);
    void UpdateInput();
    void StartAnimations();
    void StartClip(Layer& layer, std::int32_t id, const MachineAnimation& clip);
    void AdvanceLayers();
    bool AnyLayerPlaying() const;
    void Complete();
    /// The output of the first production whose input has that name.
    std::optional<std::string> OutputOf(const std::string& inputName) const;
    Nerovane::GUIWindow* ProductParent() const;
    /// Model frame 0.
    void ShowFirstFrame();
    /// The last frame of the clip each layer played last.
    void ShowClipEnds();

    GameFramework::GameAudio& audio;
    const GameData& data;
    CursorFood& cursorFood;
    Finances* finances = nullptr;
    GUIGameLogicTextManager* floatingTexts = nullptr;
    OrderManager& orders;
    std::string name;
    const MachineRecord& record;
    Nerovane::GUIWindow* rootWindow = nullptr;
    Layer lower;
    Layer upper;
    Nerovane::GUIWindow* selectionWindow = nullptr;
    std::map<std::string, Nerovane::Model*> inputPlaces;
    std::map<std::string, Nerovane::Model*> productPlaces;
    std::unique_ptr<Food> inputFood;
    std::unique_ptr<Food> product;
    std::int32_t soundId = kNoSound;
    /// From the input's arrival until the product is made: whether any clip started.
    bool inputLanded = false;
    bool animationStarted = false;
};

} // namespace Pastrino
