/// @file
/// The café's content as the game uses it: the five tables read by the
/// game's loader with every list the game loads, the rules the café's classes
/// rely on and the loader does not check, and every name the classes look up,
/// found by running them on the data: every ingredient, every recipe as a food,
/// every machine and dispenser, the background, and a customer of each kind at
/// each place with every group of the kind ordered; then the story's content (StoryCheck). Every line the game's log
/// receives meanwhile ("There is no ...", a duplicate, a warning) is a fault.
///
/// Runs on the engine the caller started over the data's base folder; the
/// engine's file service and GUI must be up.
#pragma once

#include "LogCapture.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Nerovane
{
class Engine;
} // namespace Nerovane

namespace GameFramework
{
class GameAudio;
}

namespace GUITools
{
class GUIToolManager;
}

namespace Pastrino
{
class GameData;
}

namespace Lint
{

struct CafeRun;

class CafeCheck
{
public:
    /// Captures the log from here on; then the tools, the audio with the game's effects and the tables.
    explicit CafeCheck(Nerovane::Engine& engine);
    /// Everything made goes, then the log is given back to the engine.
    ~CafeCheck();
    CafeCheck(const CafeCheck&) = delete;
    CafeCheck& operator=(const CafeCheck&) = delete;

    /// One message per fault, each naming its file or resource.
    std::vector<std::string> Run();
    /// For each machine sound by name, the shortest animation of the machines that play it; empty when the
    /// tables could not be read.
    std::map<std::string, double> MachineSoundSeconds() const;

private:
    void LoadTables();
    void CheckMachines();
    void CheckShopAndCharacter();
    void CheckFoods();
    void CheckCustomers();
    void CheckHouse();
    /// The parts of the upgrades file, the build layers of the house background, the records of the house
    /// upgrades file (each naming a rectangle of the house pack) and the worker's text for each part agree.
    void CheckHouseNames();
    std::set<std::string> HouseBuildLayers();
    void RunClasses();
    void RunCustomers(CafeRun& run);
    void Fault(std::string message);
    /// The log's lines since the last call, each a fault.
    void TakeLog();
    bool Has(const std::string& model) const;

    Nerovane::Engine& engine;
    LogCapture capture;
    std::unique_ptr<GUITools::GUIToolManager> tools;
    std::unique_ptr<GameFramework::GameAudio> audio;
    std::unique_ptr<Pastrino::GameData> tables;
    bool loaded = false;
    std::vector<std::string> faults;
};

} // namespace Lint
