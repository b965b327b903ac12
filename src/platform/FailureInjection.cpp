/// @file
/// The armed-failure table behind Platform::FailureInjection.
#include "platform/FailureInjection.h"

#include <map>
#include <sstream>

namespace Platform
{

namespace
{

// Keeps a table of calls that are to fail, keyed by name. The arming methods write entries, and
// ShouldFail looks a name up on each call, using up first the skips and then the failures.
struct Armed
{
    int skip = 0;
    int times = -1;
};

// The transparent comparison lets find take a string_view without building a string.
std::map<std::string, Armed, std::less<>>& Table()
{
    static std::map<std::string, Armed, std::less<>> table;
    return table;
}

} // namespace

void FailureInjection::Arm(std::string_view call, int times) { ArmAfter(call, 0, times); }

void FailureInjection::ArmAfter(std::string_view call, int skip, int times)
{
    // Arming a name again replaces both of its counts instead of adding to them.
    Table()[std::string(call)] = Armed{skip, times};
}

void FailureInjection::Disarm(std::string_view call)
{
    const auto it = Table().find(call);
    if (it != Table().end())
        Table().erase(it);
}

void FailureInjection::DisarmAll() { Table().clear(); }

bool FailureInjection::ShouldFail(std::string_view call)
{
    auto& table = Table();
    const auto it = table.find(call);
    if (it == table.end())
        return false;
    Armed& armed = it->second;
    if (armed.skip > 0)
    {
        --armed.skip;
        return false;
    }
    // With a count of 2, the first failure leaves 1 and the second erases the entry, so the third
    // call succeeds. A negative count is never decremented.
    if (armed.times > 0 && --armed.times == 0)
        table.erase(it);
    return true;
}

void FailureInjection::ArmList(const std::string& list)
{
    std::istringstream in(list);
    std::string call;
    // Empty items are skipped, but spaces are kept as part of the name, so "A, B" arms " B".
    while (std::getline(in, call, ','))
        if (!call.empty())
            Arm(call);
}

} // namespace Platform
