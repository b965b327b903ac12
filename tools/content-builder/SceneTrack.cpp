/// @file
/// Reading and evaluating key tracks.
#include "SceneTrack.h"

#include "Recipe.h"

#include <algorithm>
#include <set>
#include <sstream>

namespace Content
{

namespace
{

const std::set<std::string> kKinds{"move", "turn", "scale", "wipe", "show"};
const std::set<std::string> kEdges{"left", "right", "top", "bottom"};

// Empty text gives no pieces and a trailing separator adds no empty one, so a track list may end
// in ";".
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    std::istringstream in(text);
    for (std::string piece; std::getline(in, piece, separator);)
        pieces.push_back(piece);
    return pieces;
}

std::vector<std::string> Words(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// The number of values a key must have. Scale takes one or two, so the count found decides: 2 is
// accepted as 2, while 3 is measured against 1 and refused by ReadTrack.
std::size_t ValueCount(const std::string& kind, std::size_t given)
{
    if (kind == "move")
        return 2;
    if (kind == "scale" && given == 2)
        return 2;
    return 1;
}

double Lerp(double a, double b, double t)
{
    return a + (b - a) * t;
}

} // namespace

SceneTrack::SceneTrack(const std::string& text, int frames)
{
    std::set<std::string> seen;
    for (const std::string& piece : Split(text, ';'))
    {
        if (Words(piece).empty())
            continue;
        Track track = ReadTrack(piece, frames, wipeEdge);
        // At writes one set of pose fields per kind, so a second track of that kind would silently
        // overwrite the first.
        if (!seen.insert(track.kind).second)
            throw RecipeError("the track \"" + track.kind + "\" is given twice");
        tracks.push_back(std::move(track));
    }
}

SceneTrack::Track SceneTrack::ReadTrack(const std::string& text, int frames, std::string& wipeEdge)
{
    const std::vector<std::string> words = Words(text);
    // The caller has skipped blank pieces, so there is a first word to read.
    Track track{words[0], {}};
    if (!kKinds.contains(track.kind))
        throw RecipeError("unknown track \"" + track.kind + "\" (move, turn, scale, wipe or show)");
    std::size_t first = 1;
    if (track.kind == "wipe")
    {
        if (words.size() < 2 || !kEdges.contains(words[1]))
            throw RecipeError("a wipe track names its edge first: left, right, top or bottom");
        wipeEdge = words[1];
        first = 2;
    }
    for (std::size_t i = first; i < words.size(); ++i)
    {
        const std::string& word = words[i];
        const std::size_t colon = word.find(':');
        double frame = 0.0;
        std::vector<double> values;
        bool readable = colon != std::string::npos;
        for (const std::string& value : Split(readable ? word.substr(colon + 1) : "", ','))
        {
            double number = 0.0;
            // ParseNumber stands first so that a bad value is still counted, while one failure
            // keeps the whole key unreadable.
            readable = ParseNumber(value, number) && readable;
            values.push_back(number);
        }
        // The count check also refuses a key with no value, such as "5:", which makes values[0]
        // below valid. Frames must be whole numbers.
        if (!readable || !ParseNumber(word.substr(0, colon), frame) ||
            values.size() != ValueCount(track.kind, values.size()) || frame != static_cast<int>(frame))
            throw RecipeError("the " + track.kind + " key \"" + word + "\" is not " +
                              (track.kind == "move" ? "frame:x,y" : "frame:value"));
        if (frame < 0 || frame >= frames)
            throw RecipeError("the " + track.kind + " key \"" + word + "\" lies beyond the animation's " +
                              std::to_string(frames) + " frames (0 to " + std::to_string(frames - 1) + ")");
        // Value depends on this order: it takes the first key at or after a frame and blends from
        // the one before it.
        if (!track.keys.empty() && frame <= track.keys.back().frame)
            throw RecipeError("the " + track.kind + " keys are not in increasing frame order at \"" + word +
                              "\"");
        // A single value fills both fields, so "scale 0:2" scales x and y by 2.
        const double second = values.size() == 2 ? values[1] : values[0];
        track.keys.push_back({static_cast<int>(frame), values[0], second});
    }
    if (track.keys.empty())
        throw RecipeError("the track \"" + track.kind + "\" has no keys");
    return track;
}

// Keys 0:0 and 10:50 at frame 4 give t = 0.4 and the value 20. Needs at least one key, which
// ReadTrack ensures.
SceneTrack::Key SceneTrack::Value(const Track& track, int frame)
{
    const std::vector<Key>& keys = track.keys;
    // Also guarantees that the key found below is not the first, so next - 1 exists.
    if (frame <= keys.front().frame)
        return keys.front();
    const auto next =
        std::find_if(keys.begin(), keys.end(), [&](const Key& key) { return key.frame >= frame; });
    if (next == keys.end())
        return keys.back();
    const Key& before = *(next - 1);
    // Keys 0:1 and 10:0 show the part in frames 0 to 9 and hide it from 10 on.
    if (track.kind == "show")
        return next->frame == frame ? *next : before;
    const double t =
        static_cast<double>(frame - before.frame) / static_cast<double>(next->frame - before.frame);
    return {frame, Lerp(before.a, next->a, t), Lerp(before.b, next->b, t)};
}

PartPose SceneTrack::At(int frame) const
{
    // A kind without a track keeps its default here: no offset or turn, full size, fully wiped in,
    // shown.
    PartPose pose;
    for (const Track& track : tracks)
    {
        const Key key = Value(track, frame);
        if (track.kind == "move")
        {
            pose.moveX = key.a;
            pose.moveY = key.b;
        }
        else if (track.kind == "turn")
            pose.turn = key.a;
        else if (track.kind == "scale")
        {
            pose.scaleX = key.a;
            pose.scaleY = key.b;
        }
        else if (track.kind == "wipe")
            pose.wipe = std::clamp(key.a, 0.0, 1.0);
        else
            pose.shown = key.a != 0.0;
    }
    return pose;
}

} // namespace Content
