/// @file
/// The loader: registry version, publisher name, Run and the message loop.
#include "framework/GameLoaderBase.h"

#include "core/Config.h"
#include "core/Error.h"
#include "core/FileBinary.h"
#include "core/FilePaths.h"
#include "core/FileTextual.h"
#include "core/StringUtils.h"
#include "core/XMLParser.h"
#include "framework/GameBase.h"
#include "platform/win32/User32.h"
#include "tools/RegistryReaders.h"

#include <cstdlib>
#include <memory>

namespace GameFramework
{

namespace
{

// Start-up runs in a fixed order. The constructor settles the version, then the base folder, then
// the publisher name, which is looked up below that folder. `Run` afterwards has the derived class
// create the game, calls the optional hook, pumps messages and frames, and destroys the game on
// both the normal and the failing path. The `game` pointer is what these steps share: creation
// sets it, the loop uses it and `DestroyGame` clears it.
std::string WithoutTrailingSeparator(std::string folder)
{
    // Three characters are kept so that a drive root survives: "C:\" stays as it is, while
    // "C:\Games\\" loses both separators.
    while (folder.size() > 3 && (folder.back() == '\\' || folder.back() == '/'))
        folder.pop_back();
    return folder;
}

/// The executable's folder, or its parent when only the parent holds "data".
std::string DataFolderOfExecutable()
{
    const std::string folder = Nerovane::GetExecutableDirectory();
    const std::string parent = Nerovane::GetFileDirectory(folder);
    // The folder itself wins when both hold "data", and it is also the answer when neither does.
    if (!Nerovane::FileExistsOnDisk(folder + "\\data") && !parent.empty() &&
        Nerovane::FileExistsOnDisk(parent + "\\data"))
        return parent;
    return folder;
}

bool IsSafeCharacter(unsigned char c)
{
    // Fixed ranges make the result independent of the C runtime's locale; separators, colons and
    // bytes from 128 up are all refused.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '-' ||
           c == '_' || c == '.';
}

} // namespace

bool IsSafePublisherName(const std::string& name)
{
    if (name.empty() || name.size() > GameLoaderBase::kMaxPublisherName || name == "." || name == "..")
        return false;
    for (const char c : name)
        if (!IsSafeCharacter(static_cast<unsigned char>(c)))
            return false;
    return true;
}

GameLoaderBase::GameLoaderBase(const std::string& maker, const std::string& product, HINSTANCE givenInstance,
                               HINSTANCE givenPreviousInstance, const std::string& givenCommandLine,
                               int givenShowCommand, const std::string& baseFolder)
    : instance(givenInstance), previousInstance(givenPreviousInstance), commandLine(givenCommandLine),
      showCommand(givenShowCommand), makerName(maker), productName(product)
{
    registryKey = "SOFTWARE\\" + makerName + "\\" + productName;
    // Preset to "101", which `atoi` parses unless the registry read replaces the text; text that
    // does not begin with a number yields 0.
    std::string version = std::to_string(kCurrentVersion);
    GameTools::ReadRegistryString(registryKey, version, "Version");
    installedVersion = std::atoi(version.c_str());
    // Must be set before `ReadPublisherName`, which builds its path from it.
    executableFolder = baseFolder.empty() ? DataFolderOfExecutable() : WithoutTrailingSeparator(baseFolder);
    ReadPublisherName();
    if (publisherName.empty())
        publisherName = "default";
}

GameLoaderBase::~GameLoaderBase() = default;

void GameLoaderBase::ReadPublisherName()
{
    const std::string path = executableFolder + "\\data\\publisher.xml";
    if (!Nerovane::FileExistsOnDisk(path))
        return;
    // `publisherName` is assigned last, so an error anywhere before leaves it empty and the
    // constructor falls back to "default".
    try
    {
        auto binary = std::make_unique<Nerovane::FileBinary>(path, false);
        // 65536 bytes are still read, 65537 are not. The unsigned cast turns a negative size into
        // a huge one, which is refused as well.
        if (static_cast<std::uint64_t>(binary->GetSize()) > kMaxPublisherFile)
            return;
        Nerovane::FileTextual file(std::move(binary), Nerovane::FileTextual::ModeRead, Nerovane::EncodingAnsi);
        // The file's top-level elements become children of this tree root.
        GameTools::XMLNode tree;
        GameTools::XMLNode* root = &tree;
        GameTools::XMLParser().Parse(root, file);
        const GameTools::XMLNode* publisher = tree.GetChild("publisher", GameTools::XMLSilent);
        const GameTools::XMLValue* name =
            publisher != nullptr ? publisher->GetAttribute("name", GameTools::XMLSilent) : nullptr;
        // The name becomes a folder of the saved games: anything but one plain component is refused.
        if (name != nullptr && IsSafePublisherName(name->GetString()))
            publisherName = name->GetString();
    }
    catch (const Nerovane::Error&)
    {
        // The file is optional.
    }
}

bool GameLoaderBase::Run()
{
    try
    {
        CreateGame();
        // The hook runs inside the try block, so an exception from it ends in the error box like
        // one from the loop.
        if (afterStart && game != nullptr)
            afterStart(*game);
        MessageLoop();
        DestroyGame();
        return true;
    }
    catch (const Nerovane::Error& failure)
    {
        // The game goes first because `MessageBoxA` dispatches messages while it is open, and none
        // should reach a half-failed game. If creation failed before `game` was set, the delete
        // acts on null and does nothing.
        DestroyGame();
        MessageBoxA(nullptr, failure.message.c_str(), "Fatal Error", MB_OK | MB_ICONERROR);
    }
    catch (...)
    {
        DestroyGame();
        MessageBoxA(nullptr, "Unhandled exception!", "Fatal Error", MB_OK | MB_ICONERROR);
    }
    return false;
}

void GameLoaderBase::DestroyGame()
{
    delete game;
    // Clearing the pointer makes a repeated call harmless.
    game = nullptr;
}

bool GameLoaderBase::MessageLoop()
{
    MSG message{};
    for (;;)
    {
        // `PeekMessageA` returns at once, so a frame runs only when the queue is empty; waiting
        // messages are handled first, one per pass.
        if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        else
        {
            game->Update();
        }
        // Fetched anew on each pass, since the message or frame just handled may have changed it;
        // without a configuration the loop ends.
        const Nerovane::Config* config = Nerovane::Config::Get();
        if (config == nullptr || !config->IsCommandIdle("exit"))
            return false;
    }
}

} // namespace GameFramework
