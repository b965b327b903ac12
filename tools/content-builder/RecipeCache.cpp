/// @file
/// The build cache's entries.
#include "RecipeCache.h"

#include "ContentHash.h"

#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <jpeglib.h>
#include <librsvg/rsvg.h>
#include <png.h>
#include <vorbis/codec.h>
#include <zlib.h>

#include <charconv>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include <unistd.h>

namespace Content
{

namespace
{

// Saves the files a recipe produced and gives them back while nothing that shaped them has
// changed. The builder and the recipe text form the key; the inputs used are listed inside the
// entry with their hashes and compared again on lookup. An entry is the magic line, a body of
// length-prefixed fields and a hash of that body. Store writes this layout and Find reads it
// through ReadEntry, so the two must change together.
constexpr std::string_view kMagic = "nerovane-content cache 1\n";
// Must equal the length of ContentHash's Hex(), since Find cuts this many characters off the end
// as the checksum.
constexpr std::size_t kCheckSize = 32;

std::string FreeTypeVersion()
{
    FT_Library library = nullptr;
    // The version is asked of the library in use at run time, which needs an initialised handle.
    // If that fails, a fixed text still gives BuilderHash a field to add.
    if (FT_Init_FreeType(&library) != 0)
        return "freetype ?";
    FT_Int major = 0;
    FT_Int minor = 0;
    FT_Int patch = 0;
    FT_Library_Version(library, &major, &minor, &patch);
    FT_Done_FreeType(library);
    return "freetype " + std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}

/// Everything outside the recipe that decides the bytes a recipe makes.
std::string BuilderHash()
{
    ContentHash hash;
    // On Linux this path is the running executable, so a rebuilt builder gets new keys. Shared
    // libraries lie outside that file, so their versions are added separately.
    hash.AddField(ContentHash::OfFile("/proc/self/exe"));
    hash.AddField("rsvg " + std::to_string(rsvg_major_version) + "." + std::to_string(rsvg_minor_version) +
                  "." + std::to_string(rsvg_micro_version));
    hash.AddField(std::string("cairo ") + cairo_version_string());
    hash.AddField(FreeTypeVersion());
    hash.AddField(std::string("vorbis ") + vorbis_version_string());
    hash.AddField(std::string("png ") + png_get_libpng_ver(nullptr));
    hash.AddField(std::string("zlib ") + zlibVersion());
    hash.AddField("jpeg " + std::to_string(JPEG_LIB_VERSION));
    return hash.Hex();
}

void PutField(std::string& out, std::string_view text)
{
    // The length takes eight bytes in the machine's own byte order, so "42" becomes ten bytes.
    // With the length known, the text may hold newlines or zero bytes without escaping.
    const std::uint64_t size = text.size();
    out.append(reinterpret_cast<const char*>(&size), sizeof size);
    out.append(text);
}

/// Reads the fields back, every length checked against what remains.
class FieldReader
{
public:
    explicit FieldReader(std::string_view bytes) : bytes(bytes) {}

    bool Field(std::string& text)
    {
        std::uint64_t size = 0;
        // The position never passes the end, so this subtraction cannot wrap.
        if (bytes.size() - at < sizeof size)
            return false;
        std::memcpy(&size, bytes.data() + at, sizeof size);
        at += sizeof size;
        // Comparing with the remainder avoids at + size, which could wrap for a huge damaged
        // length.
        if (size > bytes.size() - at)
            return false;
        text.assign(bytes.substr(at, size));
        at += size;
        return true;
    }
    bool Count(std::size_t& count)
    {
        std::string text;
        // Nine digits at most keep the number below one billion, so it fits the count without
        // overflow.
        if (!Field(text) || text.empty() || text.size() > 9)
            return false;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
        return error == std::errc() && end == text.data() + text.size();
    }
    bool AtEnd() const { return at == bytes.size(); }

private:
    std::string_view bytes;
    std::size_t at = 0;
};

// Reads the fields in the order Store puts them. A false result can leave both lists partly
// filled, so the caller has to discard them.
bool ReadEntry(std::string_view body, std::vector<RecipeInput>& inputs, std::vector<ContentFile>& files)
{
    FieldReader reader(body);
    std::size_t count = 0;
    if (!reader.Count(count))
        return false;
    for (std::size_t i = 0; i < count; ++i)
    {
        RecipeInput input;
        if (!reader.Field(input.kind) || !reader.Field(input.name) || !reader.Field(input.hash))
            return false;
        inputs.push_back(std::move(input));
    }
    if (!reader.Count(count))
        return false;
    for (std::size_t i = 0; i < count; ++i)
    {
        ContentFile file;
        std::string beside;
        std::string bytes;
        if (!reader.Field(file.path) || !reader.Field(file.pack) || !reader.Field(beside) ||
            !reader.Field(bytes))
            return false;
        file.besideData = beside == "1";
        file.bytes.assign(bytes.begin(), bytes.end());
        files.push_back(std::move(file));
    }
    // Bytes left over after the last file also make the entry invalid.
    return reader.AtEnd();
}

} // namespace

RecipeCache::RecipeCache(std::filesystem::path folder) : folder(std::move(folder))
{
    // Hashing the builder means reading the whole executable, so it is skipped when the cache is
    // off.
    if (Enabled())
        builder = BuilderHash();
}

std::string RecipeCache::Key(const std::string& recipeText) const
{
    return ContentHash().AddField(builder).AddField(recipeText).Hex();
}

RecipeCache::Lookup RecipeCache::Find(const std::string& key,
                                      const std::function<std::string(const RecipeInput&)>& current,
                                      std::vector<ContentFile>& files) const
{
    std::ifstream in(EntryFile(key), std::ios::binary);
    if (!in)
        return Lookup::Missing;
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The size test also protects the subtraction below. The magic is 25 characters and the
    // checksum 32, so a 100-byte entry has a body of 43, and anything under 57 is refused.
    if (bytes.size() < kMagic.size() + kCheckSize || !bytes.starts_with(kMagic))
        return Lookup::Damaged;
    const std::string_view body =
        std::string_view(bytes).substr(kMagic.size(), bytes.size() - kMagic.size() - kCheckSize);
    std::vector<RecipeInput> inputs;
    // The checksum is compared before parsing, so ReadEntry runs only on a body that matches it.
    if (ContentHash().Add(body).Hex() != std::string_view(bytes).substr(bytes.size() - kCheckSize) ||
        !ReadEntry(body, inputs, files))
    {
        files.clear();
        return Lookup::Damaged;
    }
    for (const RecipeInput& input : inputs)
        if (input.hash.empty() || current(input) != input.hash)
        {
            // ReadEntry has already filled the list, so it is emptied to keep outdated files from
            // the caller.
            files.clear();
            return Lookup::Stale;
        }
    return Lookup::Hit;
}

void RecipeCache::Store(const std::string& key, const std::vector<RecipeInput>& inputs,
                        const std::vector<ContentFile>& files) const
{
    std::string body;
    PutField(body, std::to_string(inputs.size()));
    for (const RecipeInput& input : inputs)
    {
        PutField(body, input.kind);
        PutField(body, input.name);
        PutField(body, input.hash);
    }
    PutField(body, std::to_string(files.size()));
    for (const ContentFile& file : files)
    {
        PutField(body, file.path);
        PutField(body, file.pack);
        PutField(body, file.besideData ? "1" : "0");
        PutField(body, std::string_view(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size()));
    }
    // A cache that cannot be written only costs the next build time.
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // The temporary file sits beside the final one, because a rename replaces its target in one
    // step only within a file system. A reader then finds the old entry or the complete new one,
    // never half of it.
    std::filesystem::path temporary = EntryFile(key);
    // Both data folders of a tree may be built at once: the name differs by process and thread.
    temporary += "." + std::to_string(::getpid()) + "-" +
                 std::to_string(std::hash<std::thread::id>()(std::this_thread::get_id())) + ".tmp";
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << kMagic << body << ContentHash().Add(body).Hex();
    // Closing flushes the last buffered bytes, so a full disk may show up only here. The stream
    // must therefore be tested after it; a failed open or write also ends in the remove branch.
    out.close();
    if (out)
        std::filesystem::rename(temporary, EntryFile(key), error);
    else
        std::filesystem::remove(temporary, error);
}

} // namespace Content
