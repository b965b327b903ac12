/// @file
/// The text of an XML element or attribute, held as narrow or wide text and
/// converted to the other form at most once, with typed reads.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace GameTools
{

template <typename Unit> class XMLScanner;

class XMLValue
{
public:
    XMLValue() = default;
    /// A value made in code from narrow text.
    explicit XMLValue(std::string text) : state(NarrowCurrent), narrow(std::move(text)) {}
    // A copy holds its own text, never the tree's kept bytes.
    XMLValue(const XMLValue& other);
    XMLValue& operator=(const XMLValue& other);
    virtual ~XMLValue() = default;

    /// Replaces the value with wide text (what the parser stores).
    void SetWide(std::wstring text);
    /// Replaces the value with narrow text.
    void SetNarrow(std::string text);
    /// Replaces the value with text read from a file. Text of ASCII
    /// characters only is the same in both forms and is kept narrow, which
    /// spares most values an allocation; anything else is kept wide.
    void SetRead(std::wstring_view text);

    const std::string& GetString() const;
    const std::wstring& GetWString() const;
    int GetInt() const;
    float GetFloat() const;
    bool GetBool() const { return GetInt() != 0; }

    /// Fills up to `count` floats from the numbers in the text; entries past
    /// the numbers found keep their values.
    void GetFloats(float* out, int count) const;
    /// Two or four floats; components not found are 0.
    std::array<float, 2> GetVector2() const;
    std::array<float, 4> GetVector4() const;
    /// Up to two integers; entries for which no number is found are left unchanged.
    void GetIntList(int (&out)[2]) const;

private:
    // The byte scanner stores ASCII text straight from the file's bytes, and
    // so do nodes when they make the attributes it left pending.
    template <typename Unit>
    friend class XMLScanner;
    friend class XMLNode;

    /// As SetRead, for text known to be ASCII.
    void SetReadAscii(std::string_view text);
    /// As SetReadAscii, for text the tree's arena keeps as long as this value
    /// lives: it is copied out only when first read.
    void SetKept(std::string_view text)
    {
        keptText = text.data();
        keptLength = text.size();
        state = KeptCurrent;
    }
    /// Makes the kept text the narrow form before any use of the forms.
    void TakeKept() const
    {
        if (state == KeptCurrent)
            TakeKeptText();
    }
    void TakeKeptText() const;

    enum State : int
    {
        NarrowCurrent = 0,
        WideCurrent = 1,
        BothCurrent = 2,
        // Only the arena's bytes (keptText) hold the text, as ASCII.
        KeptCurrent = 3,
    };

    template <typename Number, typename Convert>
    void ReadNumbers(Number* out, int count, Convert convert) const;

    // Reads convert lazily and cache the other form.
    mutable int state = BothCurrent;
    mutable std::string narrow;
    mutable std::wstring wide;
    mutable const char* keptText = nullptr;
    mutable std::size_t keptLength = 0;
};

} // namespace GameTools
