/*
 * Tests on the processor's saved state. The blob must be the framework's binary XML: a four-byte
 * magic, a little-endian length, single-line UTF-8 XML and a trailing zero. Restoring must bring
 * back every parameter. Malformed or foreign blobs must leave parameters unchanged while still
 * setting stateRestored. Other tests cover a lowercase root, a length field larger than the data,
 * and non-finite values. The helpers save a blob, overwrite its length field, collect every
 * normalised parameter value in order, and move a few parameters away from their defaults.
 */
#include <gtest/gtest.h>

#include "support/HostileInputs.h"
#include "support/ProcessorHarness.h"

#include <cstring>

using harness::parameterValue;
using harness::setParameter;

namespace
{
juce::MemoryBlock saveState (MORVANEAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

// The length is stored at byte offset 4, little-endian on every host, as the format test reads it.
// The swap makes big-endian machines write it the same way.
void setLengthField (juce::MemoryBlock& blob, juce::uint32 length)
{
    const auto littleEndian = juce::ByteOrder::swapIfBigEndian (length);
    std::memcpy (static_cast<char*> (blob.getData()) + 4, &littleEndian, 4);
}

// Normalised values in parameter order, so two processors compare with a single vector equality.
std::vector<float> allValues (const MORVANEAudioProcessor& processor)
{
    std::vector<float> values;

    for (auto* p : processor.getParameters())
        values.push_back (p->getValue());

    return values;
}

// Moves a handful of parameters of every kind away from their defaults.
void changeSettings (MORVANEAudioProcessor& processor)
{
    setParameter (processor, "oscWindow", 1000.0f);
    setParameter (processor, "minFreq", 55.55f);
    setParameter (processor, "latencySamples", 100.0f);
    setParameter (processor, "monoButton", 1.0f);
    setParameter (processor, "c2_g", 77.0f);
    setParameter (processor, "headphoneModeActive", 0.0f);
    setParameter (processor, "topBar", 0.0f);
}
} // namespace

// The length field is the total size minus 9: the 8 header bytes and the trailing zero. A
// 1009-byte blob therefore stores 1000.
TEST (State, BlobIsTheFrameworksBinaryXml)
{
    MORVANEAudioProcessor processor;
    const auto blob = saveState (processor);
    const auto* bytes = static_cast<const char*> (blob.getData());

    ASSERT_GT (blob.getSize(), 9u);
    EXPECT_EQ (std::memcmp (bytes, "VC2!", 4), 0);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) blob.getSize() - 9);
    EXPECT_EQ (bytes[blob.getSize() - 1], 0);

    // Starting at offset 8 and reading size - 9 bytes keeps the trailing zero out of the text.
    const juce::String text = juce::String::fromUTF8 (bytes + 8, (int) blob.getSize() - 9);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <PARAMETERS")) << text.substring (0, 80);
    EXPECT_FALSE (text.containsChar ('\n'));

    auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    // One PARAM child per parameter, 66 in all. latencySamples defaults to 16384.
    EXPECT_EQ (xml->getNumChildElements(), 66);
    auto* latency = xml->getChildByAttribute ("id", "latencySamples");
    ASSERT_NE (latency, nullptr);
    EXPECT_EQ (latency->getTagName(), "PARAM");
    EXPECT_EQ (latency->getDoubleAttribute ("value"), 16384.0);
}

TEST (State, RoundTripRestoresEveryParameter)
{
    MORVANEAudioProcessor source;
    changeSettings (source);
    const auto blob = saveState (source);

    MORVANEAudioProcessor restored;
    restored.setStateInformation (blob.getData(), (int) blob.getSize());

    // A successful restore also raises the stateRestored flag.
    EXPECT_TRUE (restored.stateRestored.load());
    EXPECT_EQ (allValues (restored), allValues (source));
    EXPECT_FLOAT_EQ (parameterValue (restored, "minFreq"), 55.55f);
    EXPECT_FLOAT_EQ (parameterValue (restored, "latencySamples"), 100.0f);
}

// Each bad blob goes to a fresh processor whose oscWindow is set to 700, so any value the blob
// changed would show in the comparison.
TEST (State, RejectedBlobsChangeNothingButStillSignalARestore)
{
    MORVANEAudioProcessor source;
    changeSettings (source);
    const auto valid = saveState (source);

    juce::MemoryBlock truncatedText (valid.getData(), valid.getSize() / 2);

    juce::MemoryBlock wrongMagic (valid);
    static_cast<char*> (wrongMagic.getData())[0] = 'X';

    juce::MemoryBlock zeroLength (valid);
    setLengthField (zeroLength, 0);

    juce::MemoryBlock negativeLength (valid);
    // Byte 7 is the high byte of the little-endian length, so 0x80 sets its top bit.
    static_cast<unsigned char*> (negativeLength.getData())[7] = 0x80;

    juce::MemoryBlock garbage (1000);
    // A fixed seed makes the random bytes the same on every run.
    juce::Random random (42);
    random.fillBitsRandomly (garbage.getData(), garbage.getSize());

    const std::pair<const char*, juce::MemoryBlock> cases[] = {
        { "empty", juce::MemoryBlock() },
        { "eight bytes", juce::MemoryBlock (valid.getData(), 8) },
        { "wrong magic", wrongMagic },
        { "length 0", zeroLength },
        { "length with top bit set", negativeLength },
        { "cut in the middle of the text", truncatedText },
        { "random bytes", garbage },
        { "text that is not XML", hostile::stateBlob ("this is not xml") },
        { "foreign root", hostile::stateBlob ("<OTHER><PARAM id=\"oscWindow\" value=\"600\"/></OTHER>") },
    };

    for (const auto& [name, blob] : cases)
    {
        MORVANEAudioProcessor processor;
        setParameter (processor, "oscWindow", 700.0f);
        const auto before = allValues (processor);

        processor.setStateInformation (blob.getData(), (int) blob.getSize());

        EXPECT_EQ (allValues (processor), before) << name;
        EXPECT_TRUE (processor.stateRestored.load()) << name;
    }

    // A null pointer with zero size is rejected too, and it still raises the flag.
    MORVANEAudioProcessor processor;
    processor.setStateInformation (nullptr, 0);
    EXPECT_TRUE (processor.stateRestored.load());
}

TEST (State, RootIsMatchedWithoutRegardToCase)
{
    MORVANEAudioProcessor processor;
    // The root tag is matched without regard to case, so this lowercase root is still applied.
    const auto blob = hostile::stateBlob ("<parameters><PARAM id=\"oscWindow\" value=\"600\"/></parameters>");
    processor.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_FLOAT_EQ (parameterValue (processor, "oscWindow"), 600.0f);

    // The state keeps its own type: the next save is checked against it by every later restore.
    const auto saved = saveState (processor);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PARAMETERS");
    EXPECT_EQ (processor.apvts.state.getType().toString(), "PARAMETERS");
}

TEST (State, LengthBeyondTheDataIsReadFromTheBytesPresent)
{
    MORVANEAudioProcessor processor;
    auto blob = hostile::stateBlob ("<PARAMETERS><PARAM id=\"numRows\" value=\"20\"/></PARAMETERS>");
    // 0x00100000 is 1,048,576 bytes, far beyond the blob. The XML is still read from the bytes
    // actually present.
    setLengthField (blob, 0x00100000);

    processor.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_FLOAT_EQ (parameterValue (processor, "numRows"), 20.0f);
}

TEST (State, NonFiniteValuesKeepTheCurrentValue)
{
    MORVANEAudioProcessor processor;
    setParameter (processor, "inputGain", 6.0f);
    setParameter (processor, "bufferSpeed", 10.0f);
    setParameter (processor, "latencySamples", 512.0f);

    // nan, inf and -inf each keep the current value, while numRows in the same blob is still
    // applied.
    const auto blob = hostile::stateBlob ("<PARAMETERS>"
                                    "<PARAM id=\"inputGain\" value=\"nan\"/>"
                                    "<PARAM id=\"bufferSpeed\" value=\"inf\"/>"
                                    "<PARAM id=\"latencySamples\" value=\"-inf\"/>"
                                    "<PARAM id=\"numRows\" value=\"20\"/>"
                                    "</PARAMETERS>");
    processor.setStateInformation (blob.getData(), (int) blob.getSize());

    EXPECT_FLOAT_EQ (parameterValue (processor, "inputGain"), 6.0f);
    EXPECT_FLOAT_EQ (parameterValue (processor, "bufferSpeed"), 10.0f);
    EXPECT_FLOAT_EQ (parameterValue (processor, "latencySamples"), 512.0f);
    EXPECT_FLOAT_EQ (parameterValue (processor, "numRows"), 20.0f);

    for (auto* p : processor.getParameters())
        EXPECT_TRUE (std::isfinite (p->getValue())) << p->getName (100);

    // The kept values are also what the next save writes.
    const auto saved = saveState (processor);
    auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_DOUBLE_EQ (xml->getChildByAttribute ("id", "inputGain")->getDoubleAttribute ("value"), 6.0);
}
