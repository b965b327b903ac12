/// @file
/// Registry values kept in memory, keyed without regard to letter case.
#include "platform/RegistryModel.h"

#include <array>
#include <utility>

namespace Platform
{

namespace
{

// Stores registry values in nested maps: root and key first, then value name. Keys go through
// NormalizeRegistryKey and names through Lower both when stored and when looked up, so the two
// sides have to keep using the same functions. A textual assignment is split by
// ParseRegistryAssignment, and Apply passes its parts on to SetString and from there to Set.
std::string Lower(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

std::optional<RegistryRoot> ParseRoot(std::string_view text)
{
    // These names have to be in lower case, since the text is lowered before the comparison.
    static constexpr std::array<std::pair<std::string_view, RegistryRoot>, 10> kRoots{{
        {"hkey_classes_root", RegistryRoot::ClassesRoot},
        {"hkcr", RegistryRoot::ClassesRoot},
        {"hkey_current_user", RegistryRoot::CurrentUser},
        {"hkcu", RegistryRoot::CurrentUser},
        {"hkey_local_machine", RegistryRoot::LocalMachine},
        {"hklm", RegistryRoot::LocalMachine},
        {"hkey_users", RegistryRoot::Users},
        {"hku", RegistryRoot::Users},
        {"hkey_current_config", RegistryRoot::CurrentConfig},
        {"hkcc", RegistryRoot::CurrentConfig},
    }};
    const std::string lower = Lower(text);
    for (const auto& [name, root] : kRoots)
        if (lower == name)
            return root;
    return std::nullopt;
}

} // namespace

// Gives each key one spelling: "\Software\\App\" becomes "software\app". The loop drops leading
// and repeated backslashes, so at most one is left at the end to remove.
std::string NormalizeRegistryKey(std::string_view key)
{
    std::string normalized;
    for (const char c : Lower(key))
    {
        if (c == '\\' && (normalized.empty() || normalized.back() == '\\'))
            continue;
        normalized += c;
    }
    if (!normalized.empty() && normalized.back() == '\\')
        normalized.pop_back();
    return normalized;
}

std::optional<RegistryAssignment> ParseRegistryAssignment(std::string_view text)
{
    // The first "=" separates, so the text may contain more of them but the key and name may not.
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    const std::string_view path = text.substr(0, equals);
    const std::size_t firstSlash = path.find('\\');
    const std::size_t lastSlash = path.rfind('\\');
    // A path that ends in a backslash has no value name and is refused.
    if (firstSlash == std::string_view::npos || lastSlash + 1 == path.size())
        return std::nullopt;
    const auto root = ParseRoot(path.substr(0, firstSlash));
    if (!root)
        return std::nullopt;
    // "HKCU\Software\App\Lang=en" gives the key "Software\App" and the name "Lang". With a single
    // backslash the value sits directly under the root; the key is then empty, and the length
    // computed here would wrap.
    const std::string_view key =
        lastSlash > firstSlash ? path.substr(firstSlash + 1, lastSlash - firstSlash - 1) : std::string_view();
    return RegistryAssignment{*root, std::string(key), std::string(path.substr(lastSlash + 1)),
                              std::string(text.substr(equals + 1))};
}

void RegistryModel::Set(RegistryRoot root, std::string_view key, std::string_view name, RegistryValue value)
{
    // Creates the key if it is new and replaces an earlier value of the same name.
    keys[Location{root, NormalizeRegistryKey(key)}][Lower(name)] = std::move(value);
}

void RegistryModel::SetString(RegistryRoot root, std::string_view key, std::string_view name, std::string_view text)
{
    RegistryValue value{REG_SZ, std::vector<std::uint8_t>(text.begin(), text.end())};
    // The terminating NUL is part of the data, so "en" is stored as three bytes.
    value.data.push_back(0);
    Set(root, key, name, std::move(value));
}

void RegistryModel::Apply(const RegistryAssignment& assignment)
{
    SetString(assignment.root, assignment.key, assignment.name, assignment.text);
}

bool RegistryModel::HasKey(RegistryRoot root, std::string_view key) const
{
    const std::string normalized = NormalizeRegistryKey(key);
    // An empty key names the root itself, which exists even when nothing is stored under it.
    if (normalized.empty())
        return true;
    if (keys.count(Location{root, normalized}) != 0)
        return true;
    // A key that holds only sub-keys: the first stored key at or after "key\" decides.
    const std::string prefix = normalized + "\\";
    const auto below = keys.lower_bound(Location{root, prefix});
    // The backslash in the prefix keeps "software\apple" from making "software\app" exist. The
    // root is compared too, because the search can run on into another root's keys.
    return below != keys.end() && below->first.root == root && below->first.key.compare(0, prefix.size(), prefix) == 0;
}

const RegistryValue* RegistryModel::Find(RegistryRoot root, std::string_view key, std::string_view name) const
{
    const auto found = keys.find(Location{root, NormalizeRegistryKey(key)});
    if (found == keys.end())
        return nullptr;
    const auto value = found->second.find(Lower(name));
    // Points at the stored value, not at a copy, so a later Set of the same name changes what the
    // caller sees.
    return value == found->second.end() ? nullptr : &value->second;
}

} // namespace Platform
