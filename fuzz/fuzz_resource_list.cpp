// Resource lists: the input is read as one list, deferred, by a resource
// keeper over a headless engine, so only the list walker meets it (entries
// and names come out, no resource file is loaded). A list the keeper refuses
// ends in its fatal exception.
#include "FuzzEngineFolder.h"
#include "FuzzTarget.h"

#include "core/Error.h"
#include "core/MessageManager.h"
#include "tools/DataKeeper.h"

#include <string>

namespace
{

FuzzInput Bytes(const std::string& text)
{
    return FuzzInput(text.begin(), text.end());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const FuzzEngineFolder folder("resource_list");
    folder.Write("ui/list.xml", data, size);
    try
    {
        GameTools::DataKeeper keeper("en");
        keeper.LoadResourceFile("data\\ui\\list.xml", false);
        std::size_t characters = 0;
        for (const GameTools::ResourceEntry* entry : keeper.PendingEntries())
            characters += entry->name.size() + entry->filePath.size();
        if (characters == 0 && !keeper.PendingEntries().empty())
            std::abort();
    }
    catch (const Nerovane::FatalError&)
    {
        // A list that cannot be read, or one beyond the keeper's bounds.
    }
    // The log keeps its lines in memory for the console: one run's lines must not pile up over the next.
    Nerovane::MessageManager::Get()->messages.clear();
    return 0;
}

std::vector<FuzzInput> FuzzSeeds()
{
    return {
        Bytes("<resources><loop counter='n' start='2' count='5'><model name='m%n%' file_name='m%n2%.nvm'/>"
              "</loop><loop start='3' count='3'><model name='none%i%'/></loop></resources>"),
        Bytes("<resources><loop counter='x' start='3' count='4'><loop counter='y' start='4' count='5'>"
              "<particles name='tile_%x%_%y2%' file_name='..\\fx\\t%x%.nps'/></loop></loop>"
              "<loop start='7' count='8'><texture_pack name='frame%i3%' file_name='a%i.tpf'/></loop></resources>"),
        Bytes("<resources><models><model name='a' color_verticies='1' animation_speed='7.5' "
              "temporary_textures='1'/><more><model name='b'/></more></models><model name='c' language='ge'/>"
              "<group name='g'><model name='inner'/></group></resources>"),
        Bytes("<ui><loop count='4'><shader name='s%i%' diffuse_file_name='c%i2%.png' opacity_file_name='32bit' "
              "clamp='0' animation_type='net' net_size='4 2' frame_count='8' animation_speed='12.5'/>"
              "<shader name='d%i%' diffuse_file_name='d.png' opacity_file_name='o%i%.jpg' "
              "animation_type='diffuse_and_opacity' frame_count='3'/></loop></ui>"),
        Bytes("<resources><loop count='100'><loop count='100'><g/></loop></loop></resources>"),
    };
}
