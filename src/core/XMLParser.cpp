/// @file
/// The XML scanner, over a file's own bytes (ANSI or UTF-8) or over wide text.
#include "core/XMLParser.h"

#include "core/Error.h"
#include "core/FileBinary.h"
#include "core/FileManager.h"
#include "core/FileTextual.h"
#include "core/StringUtils.h"
#include "platform/crt/WideCType.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace GameTools
{

namespace
{

// A malformation found by the scanner: "code " followed by the number.
struct FormatCode
{
    int code;
};

// ASCII answers are the same in every code page; only other characters ask
// the runtime library's classification.
constexpr std::array<bool, 128> MakeAsciiGraphic()
{
    std::array<bool, 128> table{};
    for (int c = 0x21; c < 0x7F; ++c)
        table[c] = true;
    return table;
}

constexpr std::array<bool, 128> kAsciiGraphic = MakeAsciiGraphic();

[[gnu::noinline]] bool IsGraphicBeyondAscii(wchar_t c)
{
    return Crt::iswalnum(c) || Crt::iswpunct(c);
}

inline bool IsGraphic(wchar_t c)
{
    if (static_cast<std::uint32_t>(c) < 0x80)
        return kAsciiGraphic[static_cast<std::size_t>(c)];
    return IsGraphicBeyondAscii(c);
}

inline bool IsAsciiBlank(std::uint32_t c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Units of a plain tag (see XMLScanner::ReadPlainOpeningTag): the names'
// ASCII letters, digits and "_", ":", ".", "-"; and the blanks around them.
enum PlainClass : std::uint8_t
{
    PlainOther = 0,
    PlainName = 1,
    PlainBlank = 2,
};

constexpr std::array<std::uint8_t, 128> MakePlainClasses()
{
    std::array<std::uint8_t, 128> table{};
    for (int c = 0; c < 128; ++c)
    {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == ':' ||
            c == '.' || c == '-')
            table[c] = PlainName;
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t')
            table[c] = PlainBlank;
    }
    return table;
}

constexpr std::array<std::uint8_t, 128> kPlainClasses = MakePlainClasses();

template <typename Unit> inline bool IsPlain(Unit c, PlainClass wanted)
{
    const auto code = static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<Unit>>(c));
    return code < 0x80 && kPlainClasses[code] == wanted;
}

template <typename Unit> inline bool IsPlainName(Unit c)
{
    return IsPlain(c, PlainName);
}

template <typename Unit> inline bool IsPlainBlank(Unit c)
{
    return IsPlain(c, PlainBlank);
}

bool IsBlank(std::wstring_view text)
{
    for (const wchar_t c : text)
    {
        if (static_cast<std::uint32_t>(c) < 0x80 ? !IsAsciiBlank(static_cast<std::uint32_t>(c)) : !Crt::iswspace(c))
            return false;
    }
    return true;
}

std::string ToNarrowName(std::wstring_view text)
{
    std::string narrow(text.size(), '\0');
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        if (static_cast<std::uint32_t>(text[i]) >= 0x80)
        {
            Nerovane::WideToNarrow(std::wstring(text), narrow);
            return narrow;
        }
        narrow[i] = static_cast<char>(text[i]);
    }
    return narrow;
}

// The byte scanner only meets names without bytes beyond ASCII: each byte is its own character.
std::string ToNarrowName(std::string_view text)
{
    return std::string(text);
}

// Bit i set when byte i of the 16 at `at` is one of the wanted ones.
template <char... Wanted> inline unsigned MatchMask16(const char* at)
{
#if defined(__SSE2__)
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    __m128i any = _mm_setzero_si128();
    ((any = _mm_or_si128(any, _mm_cmpeq_epi8(block, _mm_set1_epi8(Wanted)))), ...);
    return static_cast<unsigned>(_mm_movemask_epi8(any));
#else
    unsigned mask = 0;
    for (unsigned i = 0; i < 16; ++i)
        mask |= static_cast<unsigned>(((at[i] == Wanted) || ...)) << i;
    return mask;
#endif
}

// Line feeds are sparse: a loop over the set bits beats a library popcount
// (the build targets no particular processor).
inline int CountBits(unsigned mask)
{
    int count = 0;
    for (; mask != 0; mask &= mask - 1)
        ++count;
    return count;
}

// Index of the first of the wanted bytes at or after `from` (or the end),
// counting the line feeds passed on the way, sixteen bytes at a time.
template <char... Wanted> std::size_t FindCountingLines(std::string_view text, std::size_t from, int& line)
{
    const char* const data = text.data();
    std::size_t at = from;
    for (; at + 16 <= text.size(); at += 16)
    {
        const unsigned found = MatchMask16<Wanted...>(data + at);
        const unsigned feeds = MatchMask16<'\n'>(data + at);
        if (found == 0)
        {
            line += CountBits(feeds);
            continue;
        }
        const unsigned first = static_cast<unsigned>(__builtin_ctz(found));
        line += CountBits(feeds & ((1u << first) - 1u));
        return at + first;
    }
    for (; at < text.size(); ++at)
    {
        const char c = data[at];
        if (((c == Wanted) || ...))
            return at;
        line += c == '\n';
    }
    return at;
}

template <wchar_t... Wanted> std::size_t FindCountingLines(std::wstring_view text, std::size_t from, int& line)
{
    std::size_t at = from;
    for (; at < text.size(); ++at)
    {
        const wchar_t c = text[at];
        if (((c == Wanted) || ...))
            return at;
        line += c == L'\n';
    }
    return at;
}

// An attribute of a plain tag: places and lengths of its name and value in the text.
struct PlainAttribute
{
    std::size_t name;
    std::size_t nameLength;
    std::size_t value;
    std::size_t valueLength;
};

#if defined(__SSE2__)
// Bit i set when byte i of `block` is a plain name character: letters of
// either case, digits, and "_", ":", ".", "-" (signed compares: bytes beyond
// ASCII are below them all).
inline unsigned PlainNameMask(__m128i block)
{
    const __m128i folded = _mm_or_si128(block, _mm_set1_epi8(0x20));
    const __m128i letter = _mm_and_si128(_mm_cmpgt_epi8(folded, _mm_set1_epi8('a' - 1)),
                                         _mm_cmplt_epi8(folded, _mm_set1_epi8('z' + 1)));
    // Digits, ":", "." and "-" lie in '-'..':' apart from "/".
    const __m128i range = _mm_and_si128(_mm_cmpgt_epi8(block, _mm_set1_epi8('-' - 1)),
                                        _mm_cmplt_epi8(block, _mm_set1_epi8(':' + 1)));
    const __m128i slash = _mm_cmpeq_epi8(block, _mm_set1_epi8('/'));
    const __m128i underscore = _mm_cmpeq_epi8(block, _mm_set1_epi8('_'));
    const __m128i name = _mm_or_si128(_mm_or_si128(letter, underscore), _mm_andnot_si128(slash, range));
    return static_cast<unsigned>(_mm_movemask_epi8(name));
}
#endif

// Length of the run of plain name characters at `at`, sixteen bytes at a time.
inline std::size_t PlainNameLength(std::string_view text, std::size_t at)
{
    std::size_t k = at;
#if defined(__SSE2__)
    for (; k + 16 <= text.size(); k += 16)
    {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + k));
        const unsigned others = ~PlainNameMask(block) & 0xFFFFu;
        if (others != 0)
            return k + static_cast<unsigned>(__builtin_ctz(others)) - at;
    }
#endif
    while (k < text.size() && IsPlainName(text[k]))
        ++k;
    return k - at;
}

// An attribute as most are written: blanks, a name, "=", a quoted value
// without line feeds, all within the 32 bytes at `at`, read from one look at
// them. Gives the name's and the value's places, the index of the closing
// quote, and the line feeds passed; false (nothing changed) for anything
// else, which is read unit by unit.
inline bool ReadShortAttribute([[maybe_unused]] std::string_view text, [[maybe_unused]] std::size_t at,
                               [[maybe_unused]] int& lines, [[maybe_unused]] PlainAttribute& attribute,
                               [[maybe_unused]] std::size_t& close)
{
#if defined(__SSE2__)
    if (at + 32 > text.size())
        return false;
    const auto* const data = reinterpret_cast<const __m128i*>(text.data() + at);
    const __m128i low = _mm_loadu_si128(data);
    const __m128i high = _mm_loadu_si128(data + 1);
    const auto mask = [&](auto test) {
        return static_cast<std::uint32_t>(_mm_movemask_epi8(test(low))) |
               static_cast<std::uint32_t>(_mm_movemask_epi8(test(high))) << 16;
    };
    const auto equal = [](char c) { return [c](__m128i block) { return _mm_cmpeq_epi8(block, _mm_set1_epi8(c)); }; };
    const std::uint32_t doubles = mask(equal('"'));
    const std::uint32_t singles = mask(equal('\''));
    const std::uint32_t quotes = doubles | singles;
    if (quotes == 0)
        return false;
    const std::uint32_t open = static_cast<std::uint32_t>(__builtin_ctz(quotes));
    // The closing quote: the next of the same kind.
    const std::uint32_t same = ((doubles >> open) & 1u) != 0 ? doubles : singles;
    const std::uint32_t after = open == 31 ? 0u : same & ~((2u << open) - 1u);
    // The name and its "=" lie in the first sixteen bytes: only those are classified.
    if (after == 0 || open < 2 || open > 16)
        return false;
    const std::uint32_t end = static_cast<std::uint32_t>(__builtin_ctz(after));
    const std::uint32_t feeds = mask(equal('\n'));
    const auto blanks = static_cast<std::uint32_t>(_mm_movemask_epi8(
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(low, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(low, _mm_set1_epi8('\t'))),
                     _mm_or_si128(_mm_cmpeq_epi8(low, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(low, _mm_set1_epi8('\n'))))));
    const std::uint32_t names = PlainNameMask(low);
    const std::uint32_t equals = open - 1;
    const std::uint32_t first = static_cast<std::uint32_t>(__builtin_ctz(~blanks));
    // Blanks, then name characters up to the "=" right before the quote.
    const std::uint32_t nameBits = ((1u << equals) - 1u) & ~((1u << first) - 1u);
    if (first >= equals || text[at + equals] != '=' || (names & nameBits) != nameBits ||
        (feeds & ((1u << end) - 1u) & ~((2u << open) - 1u)) != 0)
        return false;
    lines += CountBits(feeds & ((1u << first) - 1u));
    attribute = {at + first, equals - first, at + open + 1, end - open - 1};
    close = at + end;
    return true;
#else
    return false;
#endif
}

inline bool ReadShortAttribute(std::wstring_view, std::size_t, int&, PlainAttribute&, std::size_t&)
{
    return false;
}

inline std::size_t PlainNameLength(std::wstring_view text, std::size_t at)
{
    std::size_t k = at;
    while (k < text.size() && IsPlainName(text[k]))
        ++k;
    return k - at;
}

// Index of the first `quote` at or after `from` (or the end), counting the
// line feeds before it: a short value's search, inlined.
[[gnu::always_inline]] inline std::size_t FindQuote(std::string_view text, std::size_t from, char quote, int& line)
{
#if defined(__SSE2__)
    const char* const data = text.data();
    const __m128i quotes = _mm_set1_epi8(quote);
    const __m128i feeds = _mm_set1_epi8('\n');
    for (; from + 16 <= text.size(); from += 16)
    {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + from));
        const auto found = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, quotes)));
        const auto fed = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, feeds)));
        if (found == 0)
        {
            line += CountBits(fed);
            continue;
        }
        const unsigned first = static_cast<unsigned>(__builtin_ctz(found));
        line += CountBits(fed & ((1u << first) - 1u));
        return from + first;
    }
#endif
    return quote == '"' ? FindCountingLines<'"'>(text, from, line) : FindCountingLines<'\''>(text, from, line);
}

inline std::size_t FindQuote(std::wstring_view text, std::size_t from, wchar_t quote, int& line)
{
    return quote == L'"' ? FindCountingLines<L'"'>(text, from, line) : FindCountingLines<L'\''>(text, from, line);
}

// Whether the byte scanner reads `bytes` exactly as the scanner of the
// decoded text would: no NUL in ANSI text (decoding stops a line there), no
// CR without a line feed after it (the scanner counts lines by line feeds),
// and no UTF-8 lead byte whose character would take in an ASCII byte or
// decode to one.
bool ScansAsBytes(std::string_view bytes, bool utf8, bool& beyondAscii)
{
    beyondAscii = false;
    const auto* const data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const std::size_t size = bytes.size();
    std::size_t at = 0;
    while (at < size)
    {
#if defined(__SSE2__)
        // Sixty-four bytes at a time while nothing needs a closer look, then sixteen.
        const std::size_t step = at + 64 <= size ? 64 : 16;
        if (at + step <= size)
        {
            __m128i odd = _mm_setzero_si128();
            for (std::size_t k = 0; k < step; k += 16)
            {
                const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at + k));
                odd = _mm_or_si128(odd, _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, _mm_setzero_si128()),
                                                                  _mm_cmpeq_epi8(block, _mm_set1_epi8('\r'))),
                                                     block));
            }
            if (_mm_movemask_epi8(odd) == 0)
            {
                at += step;
                continue;
            }
        }
#endif
        const std::uint8_t byte = data[at];
        if (byte == '\r' && (at + 1 == size || data[at + 1] != '\n'))
            return false;
        if (byte == 0 && !utf8)
            return false;
        std::size_t length = 1;
        beyondAscii = beyondAscii || byte >= 0x80;
        if (byte >= 0x80 && utf8)
        {
            const wchar_t c =
                Nerovane::FileTextual::DecodeCharacter(Nerovane::EncodingUtf8, bytes.data() + at, size - at, length);
            // An overlong form of an ASCII character would be structure in the decoded text only.
            if (at + length > size || (length > 1 && static_cast<std::uint32_t>(c) < 0x80))
                return false;
            for (std::size_t k = 1; k < length; ++k)
            {
                if (data[at + k] < 0x80)
                    return false;
            }
        }
        at += length;
    }
    return true;
}

// Up to this many attributes the parser's duplicate check compares names directly.
constexpr std::size_t kDirectDuplicateSearchLimit = 16;

bool HasByteBeyondAscii(std::string_view bytes)
{
    return std::any_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<std::uint8_t>(c) >= 0x80; });
}

#if defined(__SSE2__)
// Bit i set when byte i of the 16 at `at` is an ASCII blank (signed compares: bytes beyond ASCII are below tab).
inline unsigned AsciiBlankMask16(const char* at)
{
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i blank = _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8(' ')),
                                       _mm_and_si128(_mm_cmpgt_epi8(block, _mm_set1_epi8('\t' - 1)),
                                                     _mm_cmplt_epi8(block, _mm_set1_epi8('\r' + 1))));
    return static_cast<unsigned>(_mm_movemask_epi8(blank));
}
#endif

// Whether every byte is an ASCII blank (space, tab to CR), sixteen at a time:
// most text between tags is a line end and an indent, shorter than sixteen
// bytes, which one look answers when `readable` bytes from its start may be read.
bool IsAsciiBlankRun(std::string_view bytes, std::size_t readable)
{
    std::size_t at = 0;
#if defined(__SSE2__)
    if (bytes.size() < 16 && readable >= 16)
    {
        const unsigned wanted = (1u << bytes.size()) - 1u;
        return (AsciiBlankMask16(bytes.data()) & wanted) == wanted;
    }
    for (; at + 16 <= bytes.size(); at += 16)
    {
        if (AsciiBlankMask16(bytes.data() + at) != 0xFFFF)
            return false;
    }
#else
    static_cast<void>(readable);
#endif
    for (; at < bytes.size(); ++at)
    {
        if (!IsAsciiBlank(static_cast<std::uint8_t>(bytes[at])))
            return false;
    }
    return true;
}

// Text the byte scanner can keep as its bytes: ASCII with every line feed
// after a CR. In a document known to be ASCII only the line feeds are looked at.
bool IsKeptAsBytes(std::string_view bytes, bool beyondAscii)
{
    if (!beyondAscii)
    {
        for (const char* feed = static_cast<const char*>(std::memchr(bytes.data(), '\n', bytes.size()));
             feed != nullptr;
             feed = static_cast<const char*>(std::memchr(feed + 1, '\n', bytes.size() - (feed + 1 - bytes.data()))))
        {
            if (feed == bytes.data() || feed[-1] != '\r')
                return false;
        }
        return true;
    }
    for (std::size_t i = 0; i < bytes.size(); ++i)
    {
        const auto byte = static_cast<std::uint8_t>(bytes[i]);
        if (byte >= 0x80 || (byte == '\n' && (i == 0 || bytes[i - 1] != '\r')))
            return false;
    }
    return true;
}

} // namespace

// One pass over the document. `Unit` is char for a file's bytes (ANSI or
// UTF-8, checked by ScansAsBytes) or wchar_t for decoded text. A byte
// document's structure is ASCII; its text beyond ASCII, and its line feeds
// without a CR, are decoded only in the values, names and tags that hold them.
template <typename Unit> class XMLScanner
{
public:
    using View = std::basic_string_view<Unit>;

    XMLScanner(XMLNode*& rootPointer, View source, Nerovane::TextEncoding byteEncoding, bool bytesBeyondAscii,
               XMLArena& treeArena, bool sourceInArena)
        : root(rootPointer), callerRoot(rootPointer), current(rootPointer), text(source), encoding(byteEncoding),
          beyondAscii(bytesBeyondAscii), arena(treeArena), inArena(sourceInArena)
    {
    }

    void Run();
    int Line() const { return line; }

private:
    static constexpr bool kBytes = sizeof(Unit) == 1;

    // The character at `at` and the units it takes.
    wchar_t CharacterAt(std::size_t at, std::size_t& length) const;
    std::wstring_view Decode(std::string_view bytes);
    void OpenTag(std::size_t at);
    std::size_t ReadPlainOpeningTag(std::size_t at);
    std::size_t ReadPlainClosingTag(std::size_t at);
    void AddPlainAttributes(XMLNode& element, std::span<const PlainAttribute> plainAttributes, bool allKept);
    // The start of an attribute at `at` (not a blank): its name's length; `at` is left at its quote.
    bool ReadAttributeHeadByUnits(std::size_t& at, int& lines, std::size_t& length);
    std::size_t SkipPlainBlanks(std::size_t at, int& lines) const;
    void FinishTag(std::size_t end);
    void EndTag(std::size_t at);
    template <typename TagUnit> void CloseElement(std::basic_string_view<TagUnit> tag);
    template <typename TagUnit> void ProcessOpeningTag(std::basic_string_view<TagUnit> tag);
    template <typename TagUnit> void Store(XMLValue& value, std::basic_string_view<TagUnit> read);
    XMLNode* CreateElement(std::string_view elementName, XMLNode* parent);
    static bool HasAttribute(const XMLNode& element, const std::string& name);
    template <typename TagUnit> std::basic_string<TagUnit>& Work(int which);

    XMLNode*& root;
    XMLNode* const callerRoot;
    XMLNode* current;
    const View text;
    const Nerovane::TextEncoding encoding;
    // Whether any byte of the document is beyond ASCII: most have none, and skip looking.
    const bool beyondAscii;
    XMLArena& arena;
    // Whether the arena keeps the source, so that attributes may point into it.
    const bool inArena;
    int line = 1;
    bool inTag = false;
    bool closing = false;
    bool inQuote = false;
    Unit quote = 0;
    // Quoted values in the current tag: its attributes, when it is well formed.
    std::size_t tagValues = 0;
    // The tag text is always one stretch of the source: from its first kept
    // character up to the ">" that ends the tag.
    std::size_t tagStart = View::npos;
    // The element text is the blank runs held so far plus the run that began at runStart.
    std::size_t runStart = 0;
    struct HeldBlank
    {
        std::size_t start;
        std::size_t length;
    };
    std::vector<HeldBlank> heldBlanks;
    // Work buffers for names and decoded text, kept to reuse their storage.
    std::string byteWork[2];
    std::wstring wideWork[2];
    std::wstring decoded;
};

template <typename Unit>
template <typename TagUnit>
std::basic_string<TagUnit>& XMLScanner<Unit>::Work(int which)
{
    if constexpr (sizeof(TagUnit) == 1)
        return byteWork[which];
    else
        return wideWork[which];
}

template <typename Unit> wchar_t XMLScanner<Unit>::CharacterAt(std::size_t at, std::size_t& length) const
{
    length = 1;
    const Unit c = text[at];
    if constexpr (kBytes)
    {
        if (static_cast<std::uint8_t>(c) >= 0x80)
            return Nerovane::FileTextual::DecodeCharacter(encoding, text.data() + at, text.size() - at, length);
        return static_cast<wchar_t>(c);
    }
    else
        return c;
}

template <typename Unit> std::wstring_view XMLScanner<Unit>::Decode(std::string_view bytes)
{
    Nerovane::FileTextual::DecodeText(encoding, bytes, decoded);
    return decoded;
}

template <typename Unit> void XMLScanner<Unit>::Run()
{
    const std::size_t size = text.size();
    for (std::size_t i = 0; i < size; ++i)
    {
        const Unit c = text[i];
        if (c == '\n')
            ++line;
        std::size_t length = 1;
        if (!inTag)
        {
            if (c == '<')
            {
                OpenTag(i);
                const std::size_t end = i + 1 < size && text[i + 1] == '/' ? ReadPlainClosingTag(i)
                                                                          : ReadPlainOpeningTag(i);
                if (end != View::npos)
                {
                    i = end;
                    continue;
                }
            }
            else if (current == nullptr && IsGraphic(CharacterAt(i, length)))
                throw FormatCode{13};
            else if (current != nullptr && i + 1 < size)
                i = FindCountingLines<'<'>(text, i + 1, line) - 1;
            i += length - 1;
            continue;
        }
        const bool tagEmpty = tagStart == View::npos;
        if (inQuote)
        {
            if (c == quote)
                inQuote = false;
            else if (quote == '"' && i + 1 < size)
                i = FindCountingLines<'"'>(text, i + 1, line) - 1;
            else if (i + 1 < size)
                i = FindCountingLines<'\''>(text, i + 1, line) - 1;
        }
        else if (c == '/' && tagEmpty)
        {
            // A caller's root is never closed: what follows it would attach to its parent.
            if (current == nullptr || current == callerRoot)
                throw FormatCode{0};
            closing = true;
        }
        else if ((c == '"' || c == '\'') && !tagEmpty)
        {
            inQuote = true;
            quote = c;
            ++tagValues;
        }
        else if (c == '?' && tagEmpty)
        {
            // A declaration ends at the first ">", quotes or not.
            const std::size_t end = FindCountingLines<'>'>(text, i + 1, line);
            if (end == size)
                break;
            inTag = false;
            closing = false;
            runStart = end + 1;
            i = end;
        }
        else if (c == '>')
        {
            if (tagEmpty)
                throw FormatCode{1};
            EndTag(i);
        }
        else if (tagEmpty && IsGraphic(CharacterAt(i, length)))
        {
            tagStart = i;
            i = FindCountingLines<'>', '"', '\''>(text, i + length, line) - 1;
        }
        else if (!tagEmpty)
        {
            i = FindCountingLines<'>', '"', '\''>(text, i + 1, line) - 1;
        }
        else
        {
            i += length - 1;
        }
    }
    if (inTag || closing)
        throw FormatCode{14};
    if (root == nullptr)
        throw FormatCode{15};
}

template <typename Unit> void XMLScanner<Unit>::OpenTag(std::size_t at)
{
    if (current != nullptr)
    {
        const View run = text.substr(runStart, at - runStart);
        bool blank = false;
        if constexpr (kBytes)
            blank = beyondAscii && HasByteBeyondAscii(run) ? IsBlank(Decode(run))
                                                           : IsAsciiBlankRun(run, text.size() - runStart);
        else
            blank = IsBlank(run);
        if (blank)
        {
            if (!run.empty())
                heldBlanks.push_back({runStart, run.size()});
        }
        else if (heldBlanks.empty())
        {
            Store(current->GetValue(), run);
        }
        else
        {
            std::basic_string<Unit> joined;
            for (const HeldBlank& held : heldBlanks)
                joined.append(text.substr(held.start, held.length));
            joined.append(run);
            Store(current->GetValue(), View(joined));
            heldBlanks.clear();
        }
    }
    else if (root != nullptr)
    {
        throw FormatCode{12};
    }
    inTag = true;
    inQuote = false;
    tagStart = View::npos;
    tagValues = 0;
}

template <typename Unit> void XMLScanner<Unit>::EndTag(std::size_t at)
{
    const View tag = text.substr(tagStart, at - tagStart);
    // A tag with characters beyond ASCII is read from its decoded text, whose
    // names then convert to the code page as they always have.
    if constexpr (kBytes)
    {
        if (beyondAscii && HasByteBeyondAscii(tag))
        {
            const std::wstring wide(Decode(tag));
            if (closing)
                CloseElement(std::wstring_view(wide));
            else
                ProcessOpeningTag(std::wstring_view(wide));
        }
        else if (closing)
            CloseElement(tag);
        else
            ProcessOpeningTag(tag);
    }
    else if (closing)
        CloseElement(tag);
    else
        ProcessOpeningTag(tag);
    FinishTag(at);
}

template <typename Unit> void XMLScanner<Unit>::FinishTag(std::size_t end)
{
    inTag = false;
    closing = false;
    tagStart = View::npos;
    runStart = end + 1;
}

template <typename Unit> inline std::size_t XMLScanner<Unit>::SkipPlainBlanks(std::size_t at, int& lines) const
{
    for (; at < text.size() && IsPlainBlank(text[at]); ++at)
        lines += text[at] == '\n';
    return at;
}

// Most tags are plain: "<name", then attributes name="value" or name='value'
// apart by blanks, then ">" or "/>"; "</name>" closing the current element.
// Those are read here in one pass over their units. Anything else (or a
// plain tag that is an error, such as a repeated attribute) returns npos
// having changed nothing, and the scan reads the tag unit by unit as it
// would any other, reporting errors at the same line.
template <typename Unit>
bool XMLScanner<Unit>::ReadAttributeHeadByUnits(std::size_t& at, int& lines, std::size_t& length)
{
    const std::size_t size = text.size();
    length = PlainNameLength(text, at);
    if (length == 0)
        return false;
    at = SkipPlainBlanks(at + length, lines);
    if (at == size || text[at] != '=')
        return false;
    at = SkipPlainBlanks(at + 1, lines);
    return at != size && (text[at] == '"' || text[at] == '\'');
}

template <typename Unit> std::size_t XMLScanner<Unit>::ReadPlainOpeningTag(std::size_t at)
{
    const std::size_t size = text.size();
    const std::size_t nameStart = at + 1;
    const std::size_t nameLength = PlainNameLength(text, nameStart);
    std::size_t k = nameStart + nameLength;
    if (nameLength == 0 || k == size || !(IsPlainBlank(text[k]) || text[k] == '>' || text[k] == '/'))
        return View::npos;
    int lines = 0;
    bool selfClosing = false;
    bool allKept = !beyondAscii;
    // One bit for each length and first letter seen: most names of an
    // element differ in those, and need no comparison to tell them apart.
    std::uint64_t seen = 0;
    // The tag's attributes, found before anything is made of them.
    std::array<PlainAttribute, kDirectDuplicateSearchLimit> found;
    std::size_t count = 0;
    for (;;)
    {
        PlainAttribute attribute{};
        std::size_t close = 0;
        if (!ReadShortAttribute(text, k, lines, attribute, close))
        {
            k = SkipPlainBlanks(k, lines);
            if (k == size)
                return View::npos;
            if (text[k] == '>')
                break;
            if (text[k] == '/')
            {
                if (k + 1 == size || text[k + 1] != '>')
                    return View::npos;
                selfClosing = true;
                ++k;
                break;
            }
            const std::size_t name = k;
            if (!ReadAttributeHeadByUnits(k, lines, attribute.nameLength))
                return View::npos;
            const int linesBefore = lines;
            close = FindQuote(text, k + 1, text[k], lines);
            if (close == size)
                return View::npos;
            allKept = allKept && lines == linesBefore;
            attribute = {name, attribute.nameLength, k + 1, close - k - 1};
        }
        if (count == found.size())
            return View::npos;
        const std::size_t length = attribute.nameLength;
        const std::uint64_t bit = std::uint64_t{1} << ((length * 7 + static_cast<std::size_t>(text[attribute.name])) & 63);
        if ((seen & bit) != 0)
        {
            for (const PlainAttribute& earlier : std::span(found.data(), count))
            {
                if (earlier.nameLength == length &&
                    text.compare(earlier.name, length, text.substr(attribute.name, length)) == 0)
                    return View::npos;
            }
        }
        seen |= bit;
        found[count++] = attribute;
        k = close + 1;
    }
    heldBlanks.clear();
    XMLNode* const parent = current;
    XMLNode* element = nullptr;
    if constexpr (kBytes)
        element = CreateElement(text.substr(nameStart, nameLength), parent);
    else
        element = CreateElement(ToNarrowName(text.substr(nameStart, nameLength)), parent);
    if (count != 0)
        AddPlainAttributes(*element, std::span(found.data(), count), allKept);
    current = selfClosing ? parent : element;
    line += lines;
    FinishTag(k);
    return k;
}

// Attributes whose values are kept as their bytes (ASCII, no line feed) wait
// in the document, when the arena keeps it, for their first use.
template <typename Unit>
void XMLScanner<Unit>::AddPlainAttributes(XMLNode& element, std::span<const PlainAttribute> plainAttributes,
                                          bool allKept)
{
    if constexpr (kBytes)
    {
        if (inArena && allKept)
        {
            const char* const document = arena.GetDocument();
            auto* const pending = static_cast<XMLNode::PendingAttribute*>(
                arena.AllocateData(plainAttributes.size() * sizeof(XMLNode::PendingAttribute)));
            for (std::size_t i = 0; i < plainAttributes.size(); ++i)
            {
                const PlainAttribute& plain = plainAttributes[i];
                pending[i] = {static_cast<std::uint32_t>(text.data() + plain.name - document),
                              static_cast<std::uint32_t>(text.data() + plain.value - document),
                              static_cast<std::uint32_t>(plain.nameLength),
                              static_cast<std::uint32_t>(plain.valueLength)};
            }
            element.pendingAttributes = pending;
            element.pendingAttributeCount = static_cast<std::uint32_t>(plainAttributes.size());
            return;
        }
    }
    element.attributes.reserve(plainAttributes.size());
    for (const PlainAttribute& attribute : plainAttributes)
    {
        XMLValue& value = element.AppendAttribute(ToNarrowName(text.substr(attribute.name, attribute.nameLength)), arena);
        const View read = text.substr(attribute.value, attribute.valueLength);
        if constexpr (kBytes)
        {
            if (allKept)
            {
                value.SetReadAscii(read);
                continue;
            }
        }
        Store(value, read);
    }
}

template <typename Unit> std::size_t XMLScanner<Unit>::ReadPlainClosingTag(std::size_t at)
{
    // A caller's root is never closed; the scan reports the attempt.
    if (current == nullptr || current == callerRoot)
        return View::npos;
    const std::string& name = current->GetName();
    const std::size_t nameStart = at + 2;
    if (name.empty() || text.size() - nameStart <= name.size())
        return View::npos;
    for (std::size_t i = 0; i < name.size(); ++i)
    {
        // A quote in the name would start a quoted stretch of the tag.
        const char c = name[i];
        if (static_cast<std::uint8_t>(c) >= 0x80 || c == '"' || c == '\'' ||
            text[nameStart + i] != static_cast<Unit>(c))
            return View::npos;
    }
    int lines = 0;
    const std::size_t end = SkipPlainBlanks(nameStart + name.size(), lines);
    if (end == text.size() || text[end] != '>')
        return View::npos;
    current = current->GetParent();
    line += lines;
    FinishTag(end);
    return end;
}

template <typename Unit>
template <typename TagUnit>
void XMLScanner<Unit>::Store(XMLValue& value, std::basic_string_view<TagUnit> read)
{
    if constexpr (sizeof(TagUnit) == 1)
    {
        if (IsKeptAsBytes(read, beyondAscii))
            value.SetReadAscii(read);
        else
            value.SetRead(Decode(read));
    }
    else
        value.SetRead(read);
}

template <typename Unit>
template <typename TagUnit>
void XMLScanner<Unit>::CloseElement(std::basic_string_view<TagUnit> tag)
{
    std::string closingName = ToNarrowName(tag);
    Nerovane::TrimRightInPlace(closingName);
    if (closingName != current->GetName())
        throw FormatCode{2};
    current = current->GetParent();
}

template <typename Unit> bool XMLScanner<Unit>::HasAttribute(const XMLNode& element, const std::string& name)
{
    // Most names of one element differ in length or first letter: those are
    // told apart without a call, which a document's many short lists favour.
    const XMLNode::Attributes& attributes = element.attributes;
    if (attributes.size() > kDirectDuplicateSearchLimit)
        return element.FindAttribute(name) != nullptr;
    for (const std::unique_ptr<XMLAttribute>& attribute : attributes)
    {
        const std::string& other = attribute->name;
        if (other.size() == name.size() && (name.empty() || other[0] == name[0]) && other == name)
            return true;
    }
    return false;
}

template <typename Unit> XMLNode* XMLScanner<Unit>::CreateElement(std::string_view elementName, XMLNode* parent)
{
    // The name is copied once, straight into the node.
    std::unique_ptr<XMLNode> made(new (arena) XMLNode(arena));
    made->name.assign(elementName);
    XMLNode* const element = made.get();
    if (parent != nullptr)
        parent->Append(std::move(made));
    else
        static_cast<void>(made.release());
    // The document's root is published at once, so an error later in its
    // opening tag still finds it to delete.
    if (root == nullptr)
        root = element;
    return element;
}

template <typename Unit>
template <typename TagUnit>
void XMLScanner<Unit>::ProcessOpeningTag(std::basic_string_view<TagUnit> tag)
{
    using TagView = std::basic_string_view<TagUnit>;
    XMLNode* const parent = current;
    std::size_t k = 0;
    bool selfClosing = false;
    while (k < tag.size() && IsGraphic(static_cast<wchar_t>(tag[k])))
    {
        selfClosing = selfClosing || tag[k] == '/';
        ++k;
    }
    // The name is the run of graphic characters without its slashes.
    TagView elementName = tag.substr(0, k);
    if (selfClosing)
    {
        std::basic_string<TagUnit>& kept = Work<TagUnit>(0);
        kept.clear();
        std::copy_if(elementName.begin(), elementName.end(), std::back_inserter(kept),
                     [](TagUnit c) { return c != '/'; });
        elementName = kept;
    }
    heldBlanks.clear();
    XMLNode* element = nullptr;
    if (k < tag.size())
    {
        if (elementName.size() == 3 && elementName[0] == '!' && elementName[1] == '-' && elementName[2] == '-')
            return;
        element = CreateElement(ToNarrowName(elementName), parent);
        element->attributes.reserve(tagValues);
    }
    enum
    {
        ExpectName,
        ExpectQuote,
        InValue,
    } state = ExpectName;
    // The attribute name is the stretch [nameStart, nameEnd) of the tag while
    // it has no blank inside; blanks between its characters are dropped, and
    // only then are its characters copied to attributeName.
    std::size_t nameStart = 0;
    std::size_t nameEnd = 0;
    std::basic_string<TagUnit>& attributeName = Work<TagUnit>(1);
    attributeName.clear();
    const auto nameEmpty = [&] { return nameStart == nameEnd && attributeName.empty(); };
    bool equalsSeen = false;
    TagUnit valueQuote = 0;
    for (; k < tag.size(); ++k)
    {
        const TagUnit c = tag[k];
        if (state == InValue)
        {
            const std::size_t close = tag.find(valueQuote, k);
            if (close == TagView::npos)
                break;
            std::string narrowName = attributeName.empty()
                                         ? ToNarrowName(tag.substr(nameStart, nameEnd - nameStart))
                                         : ToNarrowName(TagView(attributeName));
            if (HasAttribute(*element, narrowName))
                throw FormatCode{7};
            Store(element->AppendAttribute(std::move(narrowName), arena), tag.substr(k, close - k));
            attributeName.clear();
            nameStart = nameEnd = 0;
            equalsSeen = false;
            state = ExpectName;
            k = close;
            continue;
        }
        if (!IsGraphic(static_cast<wchar_t>(c)))
            continue;
        if (state == ExpectQuote)
        {
            if (c != '"' && c != '\'')
                throw FormatCode{8};
            valueQuote = c;
            state = InValue;
        }
        else if (c == '=')
        {
            if (nameEmpty())
                throw FormatCode{4};
            equalsSeen = true;
            state = ExpectQuote;
        }
        else if (c == '/')
        {
            if (!nameEmpty())
                throw FormatCode{6};
            if (k + 1 != tag.size())
                throw FormatCode{5};
            selfClosing = true;
        }
        else if (nameEmpty())
        {
            // The name's characters up to the next blank, "=" or "/" at once.
            nameStart = k;
            nameEnd = k + 1;
            while (nameEnd < tag.size() && tag[nameEnd] != '=' && tag[nameEnd] != '/' &&
                   IsGraphic(static_cast<wchar_t>(tag[nameEnd])))
                ++nameEnd;
            k = nameEnd - 1;
        }
        else if (attributeName.empty() && k == nameEnd)
        {
            ++nameEnd;
        }
        else
        {
            if (attributeName.empty())
                attributeName.assign(tag.substr(nameStart, nameEnd - nameStart));
            attributeName.push_back(c);
        }
    }
    if (elementName.empty())
        throw FormatCode{9};
    if (state == ExpectName && !nameEmpty())
        throw FormatCode{10};
    if (equalsSeen)
        throw FormatCode{11};
    if (element == nullptr)
        element = CreateElement(ToNarrowName(elementName), parent);
    current = selfClosing ? parent : element;
}

namespace
{

// Scans `text`, or the bytes of `document` after its first `offset` when a
// document is given: the tree's arena then keeps them for the tree to use.
template <typename Unit>
void Scan(XMLNode*& root, std::basic_string_view<Unit> text, Nerovane::TextEncoding encoding, bool beyondAscii,
          std::string* document = nullptr, std::size_t offset = 0)
{
    const bool rootCreatedHere = root == nullptr;
    // The tree's nodes hold the arena; the scanner lets go of it at the end.
    const std::unique_ptr<XMLArena, void (*)(XMLArena*)> arena(XMLArena::Create(),
                                                                [](XMLArena* held) { held->Release(); });
    if constexpr (sizeof(Unit) == 1)
    {
        if (document != nullptr)
            text = arena->Keep(std::move(*document)).substr(offset);
    }
    XMLScanner<Unit> scanner(root, text, encoding, beyondAscii, *arena, document != nullptr);
    try
    {
        scanner.Run();
    }
    catch (const FormatCode& error)
    {
        if (rootCreatedHere)
        {
            delete root;
            root = nullptr;
        }
        throw Nerovane::FileError("XML format error at line " + std::to_string(scanner.Line()) + ": code " +
                                  std::to_string(error.code));
    }
}

// The document's bytes after the mark's `markLength`, in the file's encoding.
// Text the byte scanner would read differently goes through the text file's
// own decoding first.
void ScanBytes(XMLNode*& root, std::string& document, std::size_t markLength, Nerovane::TextEncoding encoding)
{
    const std::string_view bytes = std::string_view(document).substr(markLength);
    const bool utf8 = encoding == Nerovane::EncodingUtf8;
    bool beyondAscii = false;
    if ((utf8 || encoding == Nerovane::EncodingAnsi) && ScansAsBytes(bytes, utf8, beyondAscii))
    {
        Scan(root, bytes, encoding, beyondAscii, &document, markLength);
        return;
    }
    static constexpr std::string_view kMarks[] = {"", "\xFE\xFF", "\xFF\xFE", "\xEF\xBB\xBF"};
    const std::string file = std::string(kMarks[encoding]) + std::string(bytes);
    Nerovane::FileTextual decoder(std::make_unique<Nerovane::FileBinary>(
                                      "", false, 0, static_cast<std::int32_t>(file.size()),
                                      reinterpret_cast<const std::uint8_t*>(file.data())),
                                  Nerovane::FileTextual::ModeRead, Nerovane::EncodingAnsi);
    std::wstring text;
    decoder.ReadAll(text);
    Scan(root, std::wstring_view(text), Nerovane::EncodingAnsi, true);
}

} // namespace

void XMLParser::ParseText(XMLNode*& root, std::wstring_view text)
{
    Scan(root, text, Nerovane::EncodingAnsi, true);
}

void XMLParser::ParseFile(const std::string& path, XMLNode*& root)
{
    Nerovane::FileManager* const files = Nerovane::FileManager::Get();
    auto file = files != nullptr ? files->OpenFile(path, false, 0) : std::make_unique<Nerovane::FileBinary>(path, false);
    std::string bytes(static_cast<std::size_t>(std::max(0, file->GetSize())), '\0');
    std::uint32_t delivered = 0;
    file->Read(static_cast<std::uint32_t>(bytes.size()), bytes.data(), &delivered);
    bytes.resize(delivered);
    std::size_t markLength = 0;
    const Nerovane::TextEncoding encoding = Nerovane::FileTextual::EncodingOfMark(bytes, markLength);
    ScanBytes(root, bytes, markLength, encoding);
}

void XMLParser::Parse(XMLNode*& root, Nerovane::FileTextual& file)
{
    std::string bytes;
    if (file.ReadRemainingBytes(bytes))
    {
        ScanBytes(root, bytes, 0, file.GetEncoding());
        return;
    }
    std::wstring text;
    file.ReadAll(text);
    ParseText(root, text);
}

} // namespace GameTools
