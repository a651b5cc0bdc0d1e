#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// Preset files and saved states come from outside: shared between users, damaged, or made to
// harm. The framework's XML parser follows nested elements by recursion and expands the
// entities of a DTD without limit, so a few hundred bytes can overflow any stack or take
// minutes and gigabytes. Every text the plug-in reads as XML therefore passes `screen` first,
// and only a text it accepts reaches the parser.
//
// The plug-in itself writes a state of about 3.4 KB: a root, one level of PARAM elements with
// two attributes each, no DTD and no entity other than the five predefined ones.
namespace xmlgate
{
// Larger than anything the plug-in writes by a factor of 70 and more, so a hand-edited file
// with comments still loads, yet small enough that the worst text under it is parsed in
// milliseconds and can never make a later save large.
inline constexpr size_t maxTextBytes = 256 * 1024;

// The plug-in writes two levels. Eight times that leaves room for hand-made wrapping, while
// the parser's recursion stays a few kilobytes deep on any thread a host may use.
inline constexpr int maxDepth = 16;

enum class Verdict
{
    accepted,
    tooLarge,
    declaresDtd,    // <!DOCTYPE or <!ENTITY anywhere
    nestedTooDeep,
    notReadable     // markup the scan does not follow (entities a DTD would declare among it),
                    // which the plug-in never writes
};

// Decides, without recursion and in one pass over the text, whether `text` may be parsed.
// The scan reads the characters as the parser reads them and follows only a plain subset of
// XML (elements, quoted attributes, text, comments, CDATA, processing instructions, the
// predefined and numeric character references). Within that subset the nesting it counts is
// the parser's own; whatever falls outside it is refused rather than guessed at.
Verdict screen (const juce::String& text);

// The reason for a refusal, as words for the log.
juce::String describe (Verdict verdict);

// The document in `text`, or nullptr when the gate refuses it (`verdict` says why) or it
// does not parse.
std::unique_ptr<juce::XmlElement> parseScreened (const juce::String& text, Verdict& verdict);

// The document in a state blob of the framework's binary form ("VC2!", a 32-bit little-endian
// text length, the text, a zero byte), read as the framework's own reader reads it, but only
// through the gate. A text over the size bound is refused before any copy of it is made.
std::unique_ptr<juce::XmlElement> parseStateBlob (const void* data, int sizeInBytes, Verdict& verdict);
} // namespace xmlgate
