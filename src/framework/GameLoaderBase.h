/// @file
/// The object the entry point creates first and deletes last: learns the
/// installed version from the registry and the publisher's name from
/// "data\publisher.xml" before any engine service exists, then creates the
/// game object, runs the message loop until "exit" and turns an escaping
/// exception into a "Fatal Error" box.
#pragma once

#include "platform/win32/Types.h"

#include <functional>
#include <string>

namespace GameFramework
{

class GameBase;

class GameLoaderBase
{
public:
    static constexpr int kCurrentVersion = 101;
    /// Longest publisher name used as a folder name.
    static constexpr std::size_t kMaxPublisherName = 64;
    /// A larger "publisher.xml" is not read.
    static constexpr std::uint64_t kMaxPublisherFile = 64 * 1024;

    /// `baseFolder`: the folder that holds "data" in drive form; empty: the executable's folder, else its
    /// parent when only the parent holds "data" (a program in the build tree's bin/).
    GameLoaderBase(const std::string& makerName, const std::string& productName, HINSTANCE instance,
                   HINSTANCE previousInstance, const std::string& commandLine, int showCommand,
                   const std::string& baseFolder = {});
    virtual ~GameLoaderBase();
    GameLoaderBase(const GameLoaderBase&) = delete;
    GameLoaderBase& operator=(const GameLoaderBase&) = delete;

    /// True when the loop ended normally; false after a "Fatal Error" box.
    virtual bool Run();
    /// Creates the game object, stores it in `game` and returns it.
    virtual GameBase* CreateGame() = 0;
    virtual void DestroyGame();
    /// One waiting message or one frame per iteration, until "exit" has run or is not bound.
    virtual bool MessageLoop();

    /// Called by `Run` once the game object exists, before the loop (the program start's options act here).
    void SetAfterStart(std::function<void(GameBase&)> hook) { afterStart = std::move(hook); }

    const std::string& GetMakerName() const { return makerName; }
    const std::string& GetProductName() const { return productName; }
    int GetInstalledVersion() const { return installedVersion; }
    const std::string& GetRegistryKey() const { return registryKey; }
    const std::string& GetExecutableFolder() const { return executableFolder; }
    const std::string& GetPublisherName() const { return publisherName; }
    GameBase* GetGame() const { return game; }

protected:
    HINSTANCE instance = nullptr;
    HINSTANCE previousInstance = nullptr;
    std::string commandLine;
    int showCommand = 0;
    std::string makerName;
    std::string productName;
    int installedVersion = kCurrentVersion;
    std::string registryKey;
    std::string executableFolder;
    std::string publisherName;
    GameBase* game = nullptr;

private:
    void ReadPublisherName();

    std::function<void(GameBase&)> afterStart;
};

/// True for a name usable as one folder: letters, digits, blank, '-', '_', '.', at most 64 characters, not
/// "." or "..".
bool IsSafePublisherName(const std::string& name);

} // namespace GameFramework
