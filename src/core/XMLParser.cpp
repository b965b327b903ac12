/// @file
/// The XML scanner, over a file's own bytes (ANSI or UTF-8) or over wide text.
#include "core/XMLParser.h"

#include "core/Error.h"
#include "core/FileBinary.h"
#include "core/FileManager.h"
#include "core/FileTextual.h"
#include "core/StringUtils.h"
#include "platform/Processor.h"
#include "platform/crt/WideCType.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <immintrin.h>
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

// Units of a plain tag (see XMLScanner::ReadPlainOpeningTag), as bits: the
// names' ASCII letters, digits and "_", ":", ".", "-"; the blanks around them;
// and where a value in either quote stops to be looked at: its quote, a line
// feed, or a NUL (the unit after the text's end).
enum PlainClass : std::uint8_t
{
    PlainName = 1,
    PlainBlank = 2,
    PlainStopDouble = 4,
    PlainStopSingle = 8,
};

// Indexed by a byte (bytes beyond ASCII have no class) or an ASCII unit.
constexpr std::array<std::uint8_t, 256> MakePlainClasses()
{
    std::array<std::uint8_t, 256> table{};
    for (int c = 0; c < 128; ++c)
    {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == ':' ||
            c == '.' || c == '-')
            table[c] = PlainName;
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t')
            table[c] = PlainBlank;
    }
    table['"'] |= PlainStopDouble;
    table['\''] |= PlainStopSingle;
    for (const int stop : {'\n', '\0'})
        table[stop] |= PlainStopDouble | PlainStopSingle;
    return table;
}

constexpr std::array<std::uint8_t, 256> kPlainClasses = MakePlainClasses();

template <typename Unit> inline bool IsPlain(Unit c, std::uint8_t wanted)
{
    const auto code = static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<Unit>>(c));
    if constexpr (sizeof(Unit) == 1)
        return (kPlainClasses[code] & wanted) != 0;
    else
        return code < 0x80 && (kPlainClasses[code] & wanted) != 0;
}

// The first unit at or after `p` that is (`Within` false) or is not (true)
// of the `classes`. Eight units a round: the loads do not wait on each other,
// and a unit is read only when those before it did not stop the search (the
// NUL after the text is of no class but the values' stops).
template <bool Within, typename Unit> inline const Unit* SkipWhile(const Unit* p, std::uint8_t classes)
{
    for (;; p += 8)
    {
        if (IsPlain(p[0], classes) != Within)
            return p;
        if (IsPlain(p[1], classes) != Within)
            return p + 1;
        if (IsPlain(p[2], classes) != Within)
            return p + 2;
        if (IsPlain(p[3], classes) != Within)
            return p + 3;
        if (IsPlain(p[4], classes) != Within)
            return p + 4;
        if (IsPlain(p[5], classes) != Within)
            return p + 5;
        if (IsPlain(p[6], classes) != Within)
            return p + 6;
        if (IsPlain(p[7], classes) != Within)
            return p + 7;
    }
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

// Index of the first of the wanted bytes at or after `from` (or the end),
// sixteen bytes at a time.
template <char... Wanted> std::size_t Find(std::string_view text, std::size_t from)
{
    const char* const data = text.data();
    std::size_t at = from;
    for (; at + 16 <= text.size(); at += 16)
    {
        const unsigned found = MatchMask16<Wanted...>(data + at);
        if (found != 0)
            return at + static_cast<unsigned>(__builtin_ctz(found));
    }
    for (; at < text.size(); ++at)
    {
        const char c = data[at];
        if (((c == Wanted) || ...))
            return at;
    }
    return at;
}

template <wchar_t... Wanted> std::size_t Find(std::wstring_view text, std::size_t from)
{
    std::size_t at = from;
    for (; at < text.size(); ++at)
    {
        const wchar_t c = text[at];
        if (((c == Wanted) || ...))
            return at;
    }
    return at;
}

// Whether the byte scanner reads `bytes` exactly as the scanner of the
// decoded text would: no NUL in ANSI text (decoding stops a line there), no
// CR without a line feed after it (the scanner counts lines by line feeds),
// and no UTF-8 lead byte whose character would take in an ASCII byte or
// decode to one.
// Bytes the byte scanner looks at closely: a NUL, a CR, or one beyond ASCII.
inline bool IsOddByte(std::uint8_t byte)
{
    return byte == 0 || byte == '\r' || byte >= 0x80;
}

#if defined(__SSE2__)
// Bit i set when byte i of the 16 at `at` is odd (a NUL or beyond ASCII is a
// byte below 1 as a signed byte).
inline unsigned OddByteMask16(const std::uint8_t* at)
{
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    return static_cast<unsigned>(_mm_movemask_epi8(
        _mm_or_si128(_mm_cmplt_epi8(block, _mm_set1_epi8(1)), _mm_cmpeq_epi8(block, _mm_set1_epi8('\r')))));
}

inline std::uint64_t OddByteMask64(const std::uint8_t* at)
{
    return OddByteMask16(at) | std::uint64_t{OddByteMask16(at + 16)} << 16 |
           std::uint64_t{OddByteMask16(at + 32)} << 32 | std::uint64_t{OddByteMask16(at + 48)} << 48;
}

[[gnu::target("avx2")]] inline std::uint32_t OddByteMask32Avx2(const std::uint8_t* at)
{
    const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_or_si256(
        _mm256_cmpgt_epi8(_mm256_set1_epi8(1), block), _mm256_cmpeq_epi8(block, _mm256_set1_epi8('\r')))));
}

// The first odd byte at or after `at`, sixty-four bytes at a time, or where
// fewer than sixty-four are left.
std::size_t SkipOrdinary64(const std::uint8_t* data, std::size_t at, std::size_t size)
{
    for (; at + 64 <= size; at += 64)
    {
        if (const std::uint64_t odd = OddByteMask64(data + at); odd != 0)
            return at + static_cast<std::size_t>(__builtin_ctzll(odd));
    }
    return at;
}

[[gnu::target("avx2")]] std::size_t SkipOrdinary64Avx2(const std::uint8_t* data, std::size_t at, std::size_t size)
{
    for (; at + 64 <= size; at += 64)
    {
        const std::uint64_t odd = OddByteMask32Avx2(data + at) | std::uint64_t{OddByteMask32Avx2(data + at + 32)} << 32;
        if (odd != 0)
            return at + static_cast<std::size_t>(__builtin_ctzll(odd));
    }
    return at;
}
#endif

// The first odd byte at or after `at`, or `size`.
std::size_t SkipOrdinaryBytes(const std::uint8_t* data, std::size_t at, std::size_t size, bool avx2)
{
#if defined(__SSE2__)
    at = avx2 ? SkipOrdinary64Avx2(data, at, size) : SkipOrdinary64(data, at, size);
    if (at + 64 <= size)
        return at;
    for (; at + 16 <= size; at += 16)
    {
        if (const unsigned odd = OddByteMask16(data + at); odd != 0)
            return at + static_cast<std::size_t>(__builtin_ctz(odd));
    }
#else
    static_cast<void>(avx2);
#endif
    while (at < size && !IsOddByte(data[at]))
        ++at;
    return at;
}

bool ScansAsBytes(std::string_view bytes, bool utf8, bool& beyondAscii)
{
    beyondAscii = false;
    const auto* const data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const std::size_t size = bytes.size();
    const bool avx2 = Platform::HasAvx2();
    std::size_t at = 0;
    while (at < size)
    {
        at = SkipOrdinaryBytes(data, at, size, avx2);
        if (at == size)
            break;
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
    /// The line of the unit the scan stopped at with an error: lines are
    /// counted only then.
    int Line() const;

private:
    static constexpr bool kBytes = sizeof(Unit) == 1;

    // The character at `at` and the units it takes.
    wchar_t CharacterAt(std::size_t at, std::size_t& length) const;
    std::wstring_view Decode(std::string_view bytes);
    void Scan(std::size_t& i);
    void OpenTag(std::size_t at);
    std::size_t RunPlain(std::size_t last);
    bool IsPlainBlankRun(std::size_t at) const;
    std::size_t FindTag(std::size_t from, bool& blankRun) const;
    std::size_t ReadPlainOpeningTag(std::size_t at);
    std::size_t ReadPlainClosingTag(std::size_t at);
    std::size_t ReadPlainComment(std::size_t at);
    // An attribute of a plain tag: its name's and value's offsets in the
    // text and lengths, as a node keeps those it has not made yet.
    using PlainAttribute = XMLNode::PendingAttribute;
    void AddPlainAttributes(XMLNode& element, std::span<const PlainAttribute> plainAttributes, bool allKept);
    std::size_t SkipPlainBlanks(std::size_t at) const;
    void FinishTag(std::size_t end);
    void EndTag(std::size_t at);
    template <typename TagUnit> void CloseElement(std::basic_string_view<TagUnit> tag);
    template <typename TagUnit> void ProcessOpeningTag(std::basic_string_view<TagUnit> tag);
    template <typename TagUnit> void Store(XMLValue& value, std::basic_string_view<TagUnit> read);
    void StoreRun(View run);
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
    // Where an error stopped the scan.
    std::size_t failedAt = 0;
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

template <typename Unit> int XMLScanner<Unit>::Line() const
{
    const View read = text.substr(0, failedAt == text.size() ? failedAt : failedAt + 1);
    return 1 + static_cast<int>(std::count(read.begin(), read.end(), Unit{'\n'}));
}

template <typename Unit> void XMLScanner<Unit>::Run()
{
    std::size_t i = 0;
    try
    {
        Scan(i);
    }
    catch (const FormatCode&)
    {
        failedAt = i;
        throw;
    }
}

// Every error is found at the unit `i` the scan has come to.
template <typename Unit> void XMLScanner<Unit>::Scan(std::size_t& i)
{
    const std::size_t size = text.size();
    for (; i < size; ++i)
    {
        const Unit c = text[i];
        std::size_t length = 1;
        if (!inTag)
        {
            if (c == '<')
            {
                OpenTag(i);
                const Unit next = i + 1 < size ? text[i + 1] : Unit{};
                const std::size_t end = next == '/'   ? ReadPlainClosingTag(i)
                                        : next == '!' ? ReadPlainComment(i)
                                                      : ReadPlainOpeningTag(i);
                if (end != View::npos)
                {
                    i = RunPlain(end);
                    continue;
                }
            }
            else if (current == nullptr && IsGraphic(CharacterAt(i, length)))
                throw FormatCode{13};
            else if (current != nullptr && i + 1 < size)
                i = Find<'<'>(text, i + 1) - 1;
            i += length - 1;
            continue;
        }
        const bool tagEmpty = tagStart == View::npos;
        if (inQuote)
        {
            if (c == quote)
                inQuote = false;
            else if (quote == '"' && i + 1 < size)
                i = Find<'"'>(text, i + 1) - 1;
            else if (i + 1 < size)
                i = Find<'\''>(text, i + 1) - 1;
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
            const std::size_t end = Find<'>'>(text, i + 1);
            if (end == size)
            {
                i = size;
                break;
            }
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
            i = Find<'>', '"', '\''>(text, i + length) - 1;
        }
        else if (!tagEmpty)
        {
            i = Find<'>', '"', '\''>(text, i + 1) - 1;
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

// After a plain tag that ended at `last`: the text runs and plain tags that
// follow, in one loop while an element is open. Returns the last unit read,
// from which the scan goes on unit by unit: the "<" of a tag the plain
// readers leave to it (opened by OpenTag), or the end of a tag after which
// no element is open.
template <typename Unit> std::size_t XMLScanner<Unit>::RunPlain(std::size_t last)
{
    const std::size_t size = text.size();
    while (current != nullptr)
    {
        bool blankRun = false;
        const std::size_t at = FindTag(last + 1, blankRun);
        if (at == size)
            return size - 1;
        const Unit next = at + 1 < size ? text[at + 1] : Unit{};
        if (blankRun)
        {
            // The run is held, and the tag opened, as OpenTag does, only when
            // the scan takes the tag over: a plain opening tag or comment lets
            // go of the blanks held before it, a closing tag keeps them.
            const std::size_t end = next == '/'   ? ReadPlainClosingTag(at)
                                    : next == '!' ? ReadPlainComment(at)
                                                  : ReadPlainOpeningTag(at);
            if (end == View::npos)
            {
                OpenTag(at);
                return at;
            }
            if (next == '/' && at != last + 1)
                heldBlanks.push_back({last + 1, at - (last + 1)});
            last = end;
            continue;
        }
        OpenTag(at);
        const std::size_t end = next == '/'   ? ReadPlainClosingTag(at)
                                : next == '!' ? ReadPlainComment(at)
                                              : ReadPlainOpeningTag(at);
        if (end == View::npos)
            return at;
        last = end;
    }
    return last;
}

// The next "<" from `from` (or the end), and whether the run up to it is
// ASCII blanks. Most runs are a line end and an indent, which one look at the
// sixteen bytes from `from` tells in a byte document of ASCII only.
template <typename Unit> inline std::size_t XMLScanner<Unit>::FindTag(std::size_t from, bool& blankRun) const
{
#if defined(__SSE2__)
    if constexpr (kBytes)
    {
        if (!beyondAscii && text.size() - from >= 16)
        {
            const char* const at = text.data() + from;
            const unsigned tags = MatchMask16<'<'>(at);
            if (tags != 0)
            {
                const unsigned before = (1u << __builtin_ctz(tags)) - 1u;
                blankRun = (AsciiBlankMask16(at) & before) == before;
                return from + static_cast<unsigned>(__builtin_ctz(tags));
            }
        }
    }
#endif
    const std::size_t found = Find<'<'>(text, from);
    blankRun = found != text.size() && IsPlainBlankRun(found);
    return found;
}

// Whether the run from the last tag's end to `at` is ASCII blanks, which a
// byte document without bytes beyond ASCII tells at once.
template <typename Unit> inline bool XMLScanner<Unit>::IsPlainBlankRun(std::size_t at) const
{
    if constexpr (kBytes)
        return !beyondAscii && IsAsciiBlankRun(text.substr(runStart, at - runStart), text.size() - runStart);
    else
        return false;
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
            StoreRun(run);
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

template <typename Unit> inline std::size_t XMLScanner<Unit>::SkipPlainBlanks(std::size_t at) const
{
    while (at < text.size() && IsPlainBlank(text[at]))
        ++at;
    return at;
}

// Most tags are plain: "<name", then attributes name="value" or name='value'
// apart by blanks, then ">" or "/>"; "</name>" closing the current element.
// Those are read here in one pass over their units. Anything else (or a
// plain tag that is an error, such as a repeated attribute) returns npos
// having changed nothing, and the scan reads the tag unit by unit as it
// would any other, reporting errors at the same line.
template <typename Unit> std::size_t XMLScanner<Unit>::ReadPlainOpeningTag(std::size_t at)
{
    // The text is followed by a NUL unit (see Scan), which no class but the
    // values' stops takes in: the loops below need no other bound. Offsets
    // are kept in 32 bits: longer texts take the other path.
    if (text.size() > std::numeric_limits<std::uint32_t>::max())
        return View::npos;
    const Unit* const begin = text.data();
    const Unit* const end = begin + text.size();
    const Unit* p = begin + at + 1;
    const auto skipBlanks = [&p] {
        while (IsPlainBlank(*p))
            ++p;
    };
    const Unit* const nameStart = p;
    p = SkipWhile<true>(p, PlainName);
    const std::size_t nameLength = static_cast<std::size_t>(p - nameStart);
    if (nameLength == 0 || !(IsPlainBlank(*p) || *p == '>' || *p == '/'))
        return View::npos;
    bool selfClosing = false;
    bool allKept = !beyondAscii;
    // One bit for each first and last letter seen: most names of an element
    // differ in those, and need no comparison to tell them apart.
    std::uint64_t seen = 0;
    // The tag's attributes, found before anything is made of them, at the
    // end of the arena, where they stay if the tag is read here.
    auto* const found =
        static_cast<PlainAttribute*>(arena.Reserve(kDirectDuplicateSearchLimit * sizeof(PlainAttribute)));
    std::size_t count = 0;
    for (;;)
    {
        skipBlanks();
        if (*p == '>')
            break;
        if (*p == '/')
        {
            if (p[1] != '>')
                return View::npos;
            selfClosing = true;
            ++p;
            break;
        }
        const Unit* const name = p;
        p = SkipWhile<true>(p, PlainName);
        const auto length = static_cast<std::size_t>(p - name);
        if (length == 0 || count == kDirectDuplicateSearchLimit)
            return View::npos;
        // Most attributes have no blanks around their "=".
        if (*p != '=')
        {
            skipBlanks();
            if (*p != '=')
                return View::npos;
        }
        ++p;
        if (*p != '"' && *p != '\'')
            skipBlanks();
        const Unit quote = *p;
        if (quote != '"' && quote != '\'')
            return View::npos;
        const Unit* const value = ++p;
        for (;; ++p)
        {
            // Each quote's class a constant of its own search.
            p = quote == '"' ? SkipWhile<false>(p, PlainStopDouble) : SkipWhile<false>(p, PlainStopSingle);
            if (*p == quote)
                break;
            if (*p == '\n')
                allKept = false;
            else if (p == end)
                return View::npos;
        }
        const auto letters = static_cast<std::size_t>(name[0]) + 2 * static_cast<std::size_t>(name[length - 1]);
        const std::uint64_t bit = std::uint64_t{1} << (letters & 63);
        if ((seen & bit) != 0)
        {
            for (const PlainAttribute& earlier : std::span(found, count))
            {
                if (earlier.nameLength == length && std::equal(name, name + length, begin + earlier.name))
                    return View::npos;
            }
        }
        seen |= bit;
        found[count++] = {static_cast<std::uint32_t>(name - begin), static_cast<std::uint32_t>(value - begin),
                          static_cast<std::uint32_t>(length), static_cast<std::uint32_t>(p - value)};
        ++p;
    }
    const auto k = static_cast<std::size_t>(p - begin);
    const std::size_t nameAt = at + 1;
    heldBlanks.clear();
    // Kept before the element takes its memory from the arena.
    const std::span<const PlainAttribute> attributes(found, count);
    arena.Commit(attributes.size_bytes());
    XMLNode* const parent = current;
    XMLNode* element = nullptr;
    if constexpr (kBytes)
        element = CreateElement(text.substr(nameAt, nameLength), parent);
    else
        element = CreateElement(ToNarrowName(text.substr(nameAt, nameLength)), parent);
    if (count != 0)
        AddPlainAttributes(*element, attributes, allKept);
    current = selfClosing ? parent : element;
    FinishTag(k);
    return k;
}

// Attributes whose values are kept as their bytes (ASCII, no line feed) wait
// in the document, when the arena keeps it, for their first use: the node
// takes the list the tag was read into.
template <typename Unit>
void XMLScanner<Unit>::AddPlainAttributes(XMLNode& element, std::span<const PlainAttribute> plainAttributes,
                                          bool allKept)
{
    if constexpr (kBytes)
    {
        if (inArena && allKept)
        {
            element.pendingAttributes = plainAttributes.data();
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
    // Only a name of plain characters: a quote in it would start a quoted stretch of the tag.
    for (std::size_t i = 0; i < name.size(); ++i)
    {
        const Unit c = text[nameStart + i];
        if (c != static_cast<Unit>(name[i]) || !IsPlain(c, PlainName))
            return View::npos;
    }
    const std::size_t end = SkipPlainBlanks(nameStart + name.size());
    if (end == text.size() || text[end] != '>')
        return View::npos;
    current = current->GetParent();
    FinishTag(end);
    return end;
}

// An element of the tree's arena (not a caller's container, which may outlive
// it) may leave its text in the kept document until it is first read.
template <typename Unit> void XMLScanner<Unit>::StoreRun(View run)
{
    if constexpr (kBytes)
    {
        if (inArena && current != callerRoot && IsKeptAsBytes(run, beyondAscii))
        {
            current->GetValue().SetKept(run);
            return;
        }
    }
    Store(current->GetValue(), run);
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

// A comment as most are written: "<!--", a blank, then no quote before the
// ">" that ends it (the scan takes a quote in a comment for a value's). As a
// tag named "!--" with more after the name, it only lets go of the blank runs held.
template <typename Unit> std::size_t XMLScanner<Unit>::ReadPlainComment(std::size_t at)
{
    if (text.size() - at < 6 || text[at + 2] != '-' || text[at + 3] != '-' || !IsPlainBlank(text[at + 4]))
        return View::npos;
    const std::size_t end = Find<'>', '"', '\''>(text, at + 4);
    if (end == text.size() || text[end] != '>')
        return View::npos;
    heldBlanks.clear();
    FinishTag(end);
    return end;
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
    std::unique_ptr<XMLNode> made(new (arena) XMLNode(arena, elementName));
    XMLNode* const element = made.get();
    if (parent != nullptr)
        parent->AppendParsed(std::move(made));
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
    // The scanner reads up to the unit after the text, a NUL: the kept
    // document's, or that of a copy of wide text.
    std::basic_string<Unit> copy;
    if constexpr (sizeof(Unit) == 1)
        text = arena->Keep(std::move(*document), offset);
    else
    {
        copy.assign(text);
        text = copy;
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
