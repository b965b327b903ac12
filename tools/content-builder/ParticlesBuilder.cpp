/// @file
/// Particle system files: emission and particle keys given as lists.
#include "Builders.h"

#include "formats/ParticleSystemWriter.h"

#include <sstream>

namespace Content
{

namespace
{

using Record = Formats::ParticleSystemRecord;

// Builds a particle system file from a recipe. BuildParticles fills one record: single numbers and
// switches directly, values that change over time through ReadKeys, ReadKeys3 and ReadColours.
// Those helpers return early when the recipe lacks the name, which leaves the record's own
// defaults in place. Bad input throws before the record is written and emitted at the end.
void ReadKeys(const Recipe& recipe, const char* name, Record::Keys& keys)
{
    if (!recipe.Has(name))
        return;
    const std::vector<double> values = recipe.Numbers(name, Record::kKeys);
    for (std::size_t k = 0; k < Record::kKeys; ++k)
        keys[k] = static_cast<float>(values[k]);
}

// The list is flat, with the three components of a key side by side: component 1 of key 2 is value
// 3 * 2 + 1 = 7.
void ReadKeys3(const Recipe& recipe, const char* name, Record::Keys3& keys)
{
    if (!recipe.Has(name))
        return;
    const std::vector<double> values = recipe.Numbers(name, 3 * Record::kKeys);
    for (std::size_t k = 0; k < Record::kKeys; ++k)
        for (std::size_t c = 0; c < 3; ++c)
            keys[k][c] = static_cast<float>(values[3 * k + c]);
}

/// Six "#rrggbbaa" colours separated by blanks.
void ReadColours(const Recipe& recipe, Record& system)
{
    if (!recipe.Has("colours"))
        return;
    std::istringstream words(recipe.Text("colours"));
    std::size_t k = 0;
    for (std::string word; words >> word; ++k)
    {
        // Tested before the store below, so a surplus word throws and never writes past the last
        // key.
        if (k == Record::kKeys)
            throw RecipeError("\"colours\" lists more than six colours");
        Colour colour{};
        if (!ParseColour(word, colour))
            throw RecipeError("\"colours\" holds \"" + word + "\", expected #rrggbb or #rrggbbaa");
        system.colour[k] = colour;
    }
    // k counts the words stored. A list that is present has to be complete; a short one is not
    // filled up with defaults.
    if (k != Record::kKeys)
        throw RecipeError("\"colours\" lists fewer than six colours");
}

// The record stores its switches as bytes, so the flag becomes 1 or 0.
std::uint8_t Switch(const Recipe& recipe, const char* name, bool fallback)
{
    return recipe.Flag(name, fallback) ? 1 : 0;
}

} // namespace

void BuildParticles(const Recipe& recipe, ContentBuild& build)
{
    const std::string path = recipe.Text("out");
    // Only the part after the last dot is replaced: the output "fx/smoke.abc" looks up
    // "fx/smoke.srf".
    build.Find(path.substr(0, path.rfind('.')) + ".srf");
    Record system;
    system.particleCount = static_cast<std::uint32_t>(recipe.Integer("particles", 100, 1, 10000));
    system.duration = static_cast<float>(recipe.Number("duration", 1.0));
    // Tested after the conversion to float, so a tiny positive number that rounds to zero is
    // refused too.
    if (system.duration <= 0.0f)
        throw RecipeError("a particle system needs a positive duration");
    system.gravityEnabled = Switch(recipe, "gravity-on", true);
    system.gravity = static_cast<float>(recipe.Number("gravity", 1.0));
    system.floorEnabled = Switch(recipe, "floor-on", true);
    system.floorHeight = static_cast<float>(recipe.Number("floor", -1.0));
    system.bounce = static_cast<float>(recipe.Number("bounce", 0.9));
    system.dieAtRest = Switch(recipe, "die-at-rest", true);
    system.restSpeed = static_cast<float>(recipe.Number("rest-speed", 0.4));
    system.interpolateKeys = Switch(recipe, "blend-keys", true);
    ReadKeys(recipe, "rate", system.emissionRate);
    ReadKeys(recipe, "lifetime", system.lifetime);
    ReadKeys(recipe, "lifetime-spread", system.lifetimeSpread);
    ReadKeys3(recipe, "direction", system.direction);
    ReadKeys3(recipe, "direction-spread", system.directionSpread);
    ReadColours(recipe, system);
    ReadKeys(recipe, "size", system.size);
    ReadKeys(recipe, "speed", system.speed);
    ReadKeys(recipe, "speed-spread", system.speedSpread);
    const std::string emitter = recipe.Text("emitter", "point");
    // The names are checked first because the choice below turns whatever is neither point nor box
    // into type 2.
    if (emitter != "point" && emitter != "box" && emitter != "points")
        throw RecipeError("emitter \"" + emitter + "\" is not point, box or points");
    system.emitterType = emitter == "point" ? 0 : emitter == "box" ? 1 : 2;
    // The box is read whenever the recipe gives one, whichever emitter is chosen.
    if (recipe.Has("box"))
    {
        // Three minimum components come before three maximum ones: "1 2 3 4 5 6" gives the minimum
        // 1, 2, 3 and the maximum 4, 5, 6.
        const std::vector<double> box = recipe.Numbers("box", 6);
        for (std::size_t c = 0; c < 3; ++c)
        {
            system.boxMin[c] = static_cast<float>(box[c]);
            system.boxMax[c] = static_cast<float>(box[3 + c]);
        }
    }
    build.Emit(recipe, path, Formats::WriteParticleSystem(system));
}

} // namespace Content
