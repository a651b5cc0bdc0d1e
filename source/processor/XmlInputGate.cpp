#include "XmlInputGate.h"

#include <cstring>

namespace xmlgate
{
namespace
{
using Cursor = juce::String::CharPointerType;

// The parser's own test for the characters of a name.
bool isNameChar (juce::juce_wchar c)
{
    return juce::CharacterFunctions::isLetterOrDigit (c) || c == '_' || c == '-' || c == ':' || c == '.';
}

bool startsWith (Cursor p, const char* ascii)
{
    for (; *ascii != 0; ++ascii, ++p)
        if (*p != (juce::juce_wchar) (unsigned char) *ascii)
            return false;

    return true;
}

// Moves `p` past the next `terminator`; false when the text ends first.
bool skipPast (Cursor& p, const char* terminator)
{
    for (; ! p.isEmpty(); ++p)
    {
        if (startsWith (p, terminator))
        {
            p += (int) std::strlen (terminator);
            return true;
        }
    }

    return false;
}

bool skipDigits (Cursor& p, int maxDigits, bool hex)
{
    int count = 0;

    for (; hex ? juce::CharacterFunctions::getHexDigitValue (*p) >= 0 : (*p >= '0' && *p <= '9'); ++p)
        if (++count > maxDigits)
            return false;

    return count > 0;
}

// Moves `p` (at an ampersand) past a reference the parser resolves to one character by
// itself: the five predefined entities and numeric references of the lengths it reads.
// Anything else would be looked up in a DTD, or make the parser skip text up to the next
// semicolon wherever that is, so it is not followed.
bool skipCharacterReference (Cursor& p)
{
    ++p;

    for (const auto* name : { "amp;", "quot;", "apos;", "lt;", "gt;" })
    {
        const auto length = (int) std::strlen (name);

        if (p.compareIgnoreCaseUpTo (juce::CharPointer_ASCII (name), length) == 0)
        {
            p += length;
            return true;
        }
    }

    if (*p != '#')
        return false;

    ++p;
    const bool hex = (*p == 'x' || *p == 'X');

    if (hex)
        ++p;

    if (! skipDigits (p, hex ? 8 : 12, hex) || *p != ';')
        return false;

    ++p;
    return true;
}

// Moves `p` (at a quote) past the quoted attribute value it opens.
bool skipQuotedValue (Cursor& p)
{
    const auto quote = *p;
    ++p;

    while (*p != quote)
    {
        if (p.isEmpty())
            return false;

        if (*p == '&')
        {
            if (! skipCharacterReference (p))
                return false;
        }
        else
        {
            ++p;
        }
    }

    ++p;
    return true;
}

void skipWhitespace (Cursor& p)
{
    while (juce::CharacterFunctions::isWhitespace (*p))
        ++p;
}

void skipName (Cursor& p)
{
    while (isNameChar (*p))
        ++p;
}

// Moves `p` (just past the name of a start tag) past its attributes to its end. `selfClosing`
// tells whether the element ends there too.
bool skipTagRest (Cursor& p, bool& selfClosing)
{
    for (;;)
    {
        skipWhitespace (p);

        if (startsWith (p, "/>"))
        {
            p += 2;
            selfClosing = true;
            return true;
        }

        if (*p == '>')
        {
            ++p;
            selfClosing = false;
            return true;
        }

        if (! isNameChar (*p))
            return false;

        skipName (p);
        skipWhitespace (p);

        if (*p != '=')
            return false;

        ++p;
        skipWhitespace (p);

        if ((*p != '"' && *p != '\'') || ! skipQuotedValue (p))
            return false;
    }
}

// Moves `p` past character data up to the next markup.
bool skipText (Cursor& p)
{
    while (! p.isEmpty() && *p != '<')
    {
        if (*p == '&')
        {
            if (! skipCharacterReference (p))
                return false;
        }
        else
        {
            ++p;
        }
    }

    return true;
}

Verdict scanStructure (Cursor p)
{
    int depth = 0;

    for (;;)
    {
        skipWhitespace (p);

        // The parser stops at the end of the text, wherever that is, and reports what is
        // missing itself.
        if (p.isEmpty())
            return Verdict::accepted;

        if (*p != '<')
        {
            if (depth == 0 || ! skipText (p))
                return Verdict::notReadable;

            continue;
        }

        if (startsWith (p, "<!--"))
        {
            p += 4;

            if (! skipPast (p, "-->"))
                return Verdict::notReadable;
        }
        else if (startsWith (p, "<?"))
        {
            p += 2;

            if (! skipPast (p, "?>"))
                return Verdict::notReadable;
        }
        else if (startsWith (p, "<![CDATA["))
        {
            p += 9;

            if (depth == 0 || ! skipPast (p, "]]>"))
                return Verdict::notReadable;
        }
        else if (startsWith (p, "</"))
        {
            // The parser ends the element at the next '>', whatever stands before it.
            if (depth == 0 || ! skipPast (p, ">"))
                return Verdict::notReadable;

            // Once the root has ended the parser reads no further.
            if (--depth == 0)
                return Verdict::accepted;
        }
        else if (isNameChar (p[1]))
        {
            if (depth + 1 > maxDepth)
                return Verdict::nestedTooDeep;

            ++p;
            skipName (p);
            bool selfClosing = false;

            if (! skipTagRest (p, selfClosing))
                return Verdict::notReadable;

            if (! selfClosing)
                ++depth;
            else if (depth == 0)
                return Verdict::accepted;
        }
        else
        {
            return Verdict::notReadable;
        }
    }
}
} // namespace

Verdict screen (const juce::String& text)
{
    if ((size_t) text.getNumBytesAsUTF8() > maxTextBytes)
        return Verdict::tooLarge;

    // Refused wherever they stand, comments included: the plug-in never writes either.
    if (text.containsIgnoreCase ("<!DOCTYPE") || text.containsIgnoreCase ("<!ENTITY"))
        return Verdict::declaresDtd;

    return scanStructure (text.getCharPointer());
}

juce::String describe (Verdict verdict)
{
    switch (verdict)
    {
        case Verdict::accepted: return "accepted";
        case Verdict::tooLarge: return "larger than " + juce::String ((juce::int64) maxTextBytes) + " bytes";
        case Verdict::declaresDtd: return "it holds a DTD";
        case Verdict::nestedTooDeep: return "nested deeper than " + juce::String (maxDepth) + " levels";
        case Verdict::notReadable: return "not XML the plug-in can read";
    }

    return {};
}

std::unique_ptr<juce::XmlElement> parseScreened (const juce::String& text, Verdict& verdict)
{
    verdict = screen (text);

    if (verdict != Verdict::accepted)
        return nullptr;

    return juce::parseXML (text);
}

std::unique_ptr<juce::XmlElement> parseStateBlob (const void* data, int sizeInBytes, Verdict& verdict)
{
    verdict = Verdict::accepted;
    constexpr juce::uint32 magic = 0x21324356; // "VC2!"

    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != magic)
        return nullptr;

    const auto length = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

    if (length <= 0)
        return nullptr;

    const auto textBytes = (size_t) juce::jmin (sizeInBytes - 8, length);

    if (textBytes > maxTextBytes)
    {
        verdict = Verdict::tooLarge;
        return nullptr;
    }

    // Copied with zeros after it: the text decoder may look up to three bytes past a
    // multi-byte sequence cut at the end, and the blob itself may end right there.
    juce::MemoryBlock copy (textBytes + 4, true);
    copy.copyFrom (juce::addBytesToPointer (data, 8), 0, textBytes);

    return parseScreened (juce::String::fromUTF8 (static_cast<const char*> (copy.getData()), (int) textBytes), verdict);
}
} // namespace xmlgate
