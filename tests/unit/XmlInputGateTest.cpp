/*
 * Tests the XML gate that screens plug-in state text before it is parsed, and the reader that
 * unwraps a binary state blob for that gate. The first test feeds the gate a table of documents,
 * each paired with the verdict it must get. These include the plug-in's own saved state, nesting
 * on both sides of the depth limit, markup built to hide a closing tag from a simple count, entity
 * and DTD tricks, and text on both sides of the size limit. Every accepted document is then
 * parsed, and its real depth is measured without recursion against the same limit.
 */
#include <gtest/gtest.h>

#include "processor/PluginProcessor.h"
#include "processor/XmlInputGate.h"
#include "support/HostileInputs.h"

#include <vector>

using xmlgate::Verdict;

namespace
{
using hostile::repeated;

// Opens count elements and then closes them; inside a "<r>" root the deepest element sits at depth
// count + 1.
juce::String levels (int count) { return repeated ("<a>", count) + repeated ("</a>", count); }

// The deepest nesting of a parsed document, counted without recursion.
int depthOf (const juce::XmlElement& root)
{
    int deepest = 0;
    // Explicit stack of elements still to visit with their depths, root at 1, so a deep tree
    // cannot exhaust the call stack.
    std::vector<std::pair<const juce::XmlElement*, int>> pending { { &root, 1 } };

    while (! pending.empty())
    {
        const auto [element, depth] = pending.back();
        pending.pop_back();
        deepest = std::max (deepest, depth);

        // Text nodes are children in the parsed tree but are not levels of nesting, so they are
        // skipped.
        for (const auto* child : element->getChildIterator())
            if (! child->isTextElement())
                pending.push_back ({ child, depth + 1 });
    }

    return deepest;
}

// Returns a fresh processor's saved state as text. getStateInformation's blob has an 8-byte header
// before the text and one terminating zero after it, so 9 bytes are left out.
juce::String ownStateText()
{
    MORVANEAudioProcessor processor;
    juce::MemoryBlock blob;
    processor.getStateInformation (blob);
    return juce::String::fromUTF8 (static_cast<const char*> (blob.getData()) + 8, (int) blob.getSize() - 9);
}
} // namespace

// Markup that could hide a closing tag from a careless count, or make the parser skip text
// the count has read, must never let deep nesting through.
TEST (XmlInputGate, RefusesWhatThePluginNeverWritesAndPassesWhatItDoes)
{
    // Builds a document of exactly `total` characters: a 16-character head and a 16-character tail
    // around a comment filled with 'x', so 1000 gives 968 fill characters. Every character is one
    // byte, so this probes the byte limit exactly.
    const auto padding = [] (size_t total)
    {
        const juce::String head ("<PARAMETERS><!--"), tail ("--></PARAMETERS>");
        return head + repeated ("x", (int) (total - (size_t) head.length() - (size_t) tail.length())) + tail;
    };

    // Depth cases: inside "<r>", levels (maxDepth - 1) reaches maxDepth and passes, while one more
    // level fails. An unclosed run of maxDepth - 1 openers ending in "<a/>" also fails, since a
    // self-closing element counts as a level.
    const std::pair<juce::String, Verdict> cases[] = {
        { ownStateText(), Verdict::accepted },
        { "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<PARAMETERS>\r\n  <PARAM id=\"minFreq\" value=\"20.0\"/>\r\n</PARAMETERS>\r\n",
          Verdict::accepted },
        { "<!-- a note --><PARAMETERS a='1'><PARAM id=\"x\" value=\"&amp;&lt;&#60;&#x3C;&QUOT;\"/>text<![CDATA[<b>]]><?pi?></PARAMETERS>",
          Verdict::accepted },
        { "<r>" + levels (xmlgate::maxDepth - 1) + "</r>", Verdict::accepted },
        { "<r>" + levels (xmlgate::maxDepth) + "</r>", Verdict::nestedTooDeep },
        { "<r>" + repeated ("<a>", xmlgate::maxDepth - 1) + "<a/>", Verdict::nestedTooDeep },
        { repeated ("<a>", 100000), Verdict::tooLarge },
        { "<r>" + repeated ("<a><!-- </a> -->", 40), Verdict::nestedTooDeep },
        { "<r>" + repeated ("<a><![CDATA[</a>]]>", 40), Verdict::nestedTooDeep },
        { "<r>" + repeated ("<a x=\"</a>\" y='/>'>", 40), Verdict::nestedTooDeep },
        // The parser reads a reference up to the next semicolon, past the closing quote.
        { "<r x=\"&\";\">" + repeated ("<a>", 40), Verdict::notReadable },
        { "<r x=\"&#x\";\">" + repeated ("<a>", 40), Verdict::notReadable },
        { "<r x=\"&a;\"/>", Verdict::notReadable },
        { "<r>&a;</r>", Verdict::notReadable },
        { "<!DOCTYPE r [<!ENTITY a \"&a;\">]><r>&a;</r>", Verdict::declaresDtd },
        { "<r><!-- <!entity a 'b'> --></r>", Verdict::declaresDtd },
        // A lone continuation byte reads as '<' in the framework's text decoder.
        { juce::String::fromUTF8 ("\xbc!DOCTYPE r [<!ENTITY a \"&a;\">]><r>&a;</r>"), Verdict::declaresDtd },
        { "text before <r/>", Verdict::notReadable },
        { "< r/>", Verdict::notReadable },
        { "<r x=unquoted/>", Verdict::notReadable },
        { padding (xmlgate::maxTextBytes), Verdict::accepted },
        { padding (xmlgate::maxTextBytes + 1), Verdict::tooLarge },
    };

    for (const auto& [text, expected] : cases)
    {
        // The first 80 characters label a failing case without printing the large inputs in full.
        const auto shown = text.substring (0, 80);
        EXPECT_EQ (xmlgate::screen (text), expected) << shown;

        // Only accepted texts are parsed, so the parser's depth can be compared with the gate's
        // limit; the gate's refusals are never handed to the parser here.
        if (const auto xml = expected == Verdict::accepted ? juce::parseXML (text) : nullptr)
        {
            EXPECT_LE (depthOf (*xml), xmlgate::maxDepth) << shown;
        }
    }
}

TEST (XmlInputGate, StateBlobsAreReadAsTheFrameworkReadsThem)
{
    // Builds a state blob by hand: the four marker bytes, a 32-bit length field that may disagree
    // with the text, the text itself, and `extra` zero bytes.
    const auto blob = [] (const juce::String& text, int lengthField, int extra)
    {
        juce::MemoryOutputStream out;
        out.write ("VC2!", 4);
        out.writeInt (lengthField);
        out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
        out.writeRepeatedByte (0, (size_t) extra);
        return out.getMemoryBlock();
    };

    const juce::String text ("<PARAMETERS><PARAM id=\"minFreq\" value=\"400\"/></PARAMETERS>");
    const auto length = (int) text.getNumBytesAsUTF8();
    Verdict verdict;

    // A well-formed blob: the true length and one trailing zero.
    auto good = blob (text, length, 1);
    auto xml = xmlgate::parseStateBlob (good.getData(), (int) good.getSize(), verdict);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getChildElement (0)->getStringAttribute ("value"), "400");

    // A length past the data is read from the bytes present, and an oversized length field
    // alone refuses nothing.
    auto longLength = blob (text, 1 << 30, 0);
    EXPECT_NE (xmlgate::parseStateBlob (longLength.getData(), (int) longLength.getSize(), verdict), nullptr);

    // Each 7-byte empty comment adds nothing to depth, so 40000 of them make 280000 bytes that
    // match the length field and are refused for size alone.
    auto huge = blob (repeated ("<!---->", 40000), 280000, 1);
    EXPECT_EQ (xmlgate::parseStateBlob (huge.getData(), (int) huge.getSize(), verdict), nullptr);
    EXPECT_EQ (verdict, Verdict::tooLarge);

    // Each case fails before the gate sees any text: a zero or negative length, a good blob cut to
    // its 8 header bytes, and a different marker.
    for (const auto& [bad, size] : { std::pair<juce::MemoryBlock, int> { blob (text, 0, 1), -1 }, { blob (text, -5, 1), -1 },
                                     { good, 8 }, { juce::MemoryBlock ("VC3!\x05\0\0\0<r/>\0", 14), -1 } })
    {
        // A negative size in the table means the block's whole size is passed.
        EXPECT_EQ (xmlgate::parseStateBlob (bad.getData(), size < 0 ? (int) bad.getSize() : size, verdict), nullptr);
        EXPECT_EQ (verdict, Verdict::accepted) << "refused by the header, not by the gate";
    }

    // Null data with a positive size yields no document.
    EXPECT_EQ (xmlgate::parseStateBlob (nullptr, 100, verdict), nullptr);
}
