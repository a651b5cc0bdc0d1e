/*
 * Checks the plug-in's own state chunk as a host carries it. The first test checks the blob's
 * layout: four magic bytes "VC2!", a 32-bit little-endian text length at offset 4, one-line text
 * from offset 8 ending in a zero byte, and a PARAMETERS tree of 66 uniquely named PARAM children.
 * The second test checks a save, change and restore through the host's full state. The
 * table-driven test builds each damaged chunk from a valid one saved with non-default values and
 * expects every parameter, and the next save, to stay exactly as before. Chunks travel through
 * restoreComponentChunk and savedComponentChunk, so the plug-in sees exactly these bytes.
 */
#include "StateChunks.h"

#include <cstring>

using namespace morvane::host;

namespace
{
juce::uint32 lengthField (const juce::MemoryBlock& blob)
{
    // Reads the 32-bit length stored little-endian in bytes 4 to 7, right after the magic; the
    // blob must hold at least 8 bytes.
    return juce::ByteOrder::littleEndianInt (static_cast<const char*> (blob.getData()) + 4);
}

void setLengthField (juce::MemoryBlock& blob, juce::uint32 length)
{
    auto* bytes = static_cast<juce::uint8*> (blob.getData());
    // Writes the least significant byte first, so a length of 11 becomes the bytes 0B 00 00 00 at
    // offsets 4 to 7.
    for (int i = 0; i < 4; ++i)
        bytes[4 + i] = (juce::uint8) (length >> (8 * i));
}
} // namespace

TEST (HostedState, SavedStateIsTheParameterTreeInTheBinaryXmlFormat)
{
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);

    const auto chunk = savedComponentChunk (*instance);
    // At least ten bytes, so the header that lengthField reads exists before it is used.
    ASSERT_GT (chunk.getSize(), 9u);
    EXPECT_EQ (std::memcmp (chunk.getData(), "VC2!", 4), 0);

    // The length field covers the text, which ends in a zero byte; whatever the wrapper
    // appends after the plug-in's blob is its own business.
    const auto textLength = lengthField (chunk);
    // Bounds check before indexing the terminator: a text length of 100 needs at least 109 bytes.
    ASSERT_LE (8 + textLength + 1, chunk.getSize());
    EXPECT_EQ (static_cast<const char*> (chunk.getData())[8 + textLength], 0);

    // Takes exactly textLength bytes, so the check does not depend on the terminator found above.
    const juce::String text (juce::CharPointer_UTF8 (static_cast<const char*> (chunk.getData()) + 8), textLength);
    EXPECT_FALSE (text.containsAnyOf ("\r\n")) << "the text is on one line";

    const auto xml = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PARAMETERS");
    EXPECT_EQ (xml->getNumChildElements(), 66);

    juce::StringArray ids;
    for (auto* child : xml->getChildIterator())
    {
        EXPECT_EQ (child->getTagName(), "PARAM");
        ids.add (child->getStringAttribute ("id"));
    }

    EXPECT_TRUE (ids.contains ("oscWindow"));
    EXPECT_TRUE (ids.contains ("latencySamples"));
    // Counting after removing duplicates proves that no id appears twice among the 66 children.
    ids.removeDuplicates (false);
    EXPECT_EQ (ids.size(), 66);
}

TEST (HostedState, HostRoundTripRestoresParametersChangedAfterTheSave)
{
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);

    auto* window = parameterNamed (*instance, "Oscillator Window");
    auto* latency = parameterNamed (*instance, "Latency Samples");
    ASSERT_NE (window, nullptr);
    ASSERT_NE (latency, nullptr);

    // Saved with non-default values, so that a restore that falls back to the defaults fails.
    setHostParameter (*window, 0.25f);
    setHostParameter (*latency, 100.0f / 16384.0f);
    const auto windowSaved = window->getValue();
    const auto latencySaved = latency->getValue();
    // A snapshot of every parameter, so a restore that disturbs any other parameter is caught too.
    const auto allSaved = hostParameterValues (*instance);

    juce::MemoryBlock hostState;
    // Saves the host's whole state, not only the component chunk, as a host writing a project
    // would.
    instance->getStateInformation (hostState);

    setHostParameter (*window, 0.75f);
    setHostParameter (*latency, 0.5f);
    // Without these checks a restore that did nothing would pass.
    ASSERT_NE (window->getValue(), windowSaved);
    ASSERT_NE (latency->getValue(), latencySaved);

    instance->setStateInformation (hostState.getData(), (int) hostState.getSize());

    EXPECT_EQ (window->getValue(), windowSaved);
    EXPECT_EQ (latency->getValue(), latencySaved);
    EXPECT_EQ (hostParameterValues (*instance), allSaved);

    // The restored values are the plug-in's own, not only the host's cached copies: a fresh
    // save writes them again.
    EXPECT_TRUE (savedComponentChunk (*instance) == componentChunk (hostState)) << "a new save differs from the restored one";
}

// Damaged or foreign state must leave the plug-in as it was, never crash it and never reset it
// to its defaults.
struct BadChunk
{
    const char* name;
    std::function<juce::MemoryBlock (const juce::MemoryBlock& validChunk)> make;
};

// Lets the test framework print a row by its name rather than as the raw bytes of the struct and
// its function.
void PrintTo (const BadChunk& chunk, std::ostream* os)
{
    *os << chunk.name;
}

class HostedStateRejects : public ::testing::TestWithParam<BadChunk>
{
};

TEST_P (HostedStateRejects, LeavesEveryParameterUnchanged)
{
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);

    // Non-default values, so a restore that fell back to the defaults would differ from the
    // snapshot.
    setHostParameter (*parameterNamed (*instance, "Oscillator Window"), 0.25f);
    setHostParameter (*parameterNamed (*instance, "Latency Samples"), 100.0f / 16384.0f);

    const auto before = hostParameterValues (*instance);
    const auto validChunk = savedComponentChunk (*instance);
    // Large enough that the rows that cut or alter a valid blob still have bytes to work on.
    ASSERT_GT (validChunk.getSize(), 64u);

    restoreComponentChunk (*instance, GetParam().make (validChunk));

    EXPECT_EQ (hostParameterValues (*instance), before);
    // Byte-for-byte equal, so no hidden state changed either.
    EXPECT_TRUE (savedComponentChunk (*instance) == validChunk) << "a new save differs from the one before";
}

namespace
{
juce::MemoryBlock bytes (const char* data, size_t size)
{
    return juce::MemoryBlock (data, size);
}

juce::MemoryBlock withLength (juce::MemoryBlock blob, juce::uint32 length)
{
    setLengthField (blob, length);
    return blob;
}

juce::MemoryBlock randomBytes (size_t size)
{
    // A fixed seed gives the same bytes on every run, so a failing row can be reproduced.
    juce::Random random (7);
    juce::MemoryBlock block (size);
    random.fillBitsRandomly (block.getData(), block.getSize());
    return block;
}

// The same parameter tree under another root, with values that would show if it were taken.
juce::MemoryBlock underForeignRoot (const juce::MemoryBlock& valid)
{
    // When the valid blob cannot be parsed, the empty block is returned, which repeats the Empty
    // row.
    auto xml = juce::AudioProcessor::getXmlFromBinary (valid.getData(), (int) valid.getSize());
    juce::MemoryBlock blob;

    if (xml != nullptr)
    {
        xml->setTagName ("FOREIGN_SETTINGS");

        for (auto* child : xml->getChildIterator())
        {
            if (child->getStringAttribute ("id") == "oscWindow")
                child->setAttribute ("value", 1024.0);
            if (child->getStringAttribute ("id") == "latencySamples")
                child->setAttribute ("value", 4000.0);
        }

        // Writes a fresh header with the right magic and length, so only the root tag and the two
        // values differ from a valid chunk.
        juce::AudioProcessor::copyXmlToBinary (*xml, blob);
    }

    return blob;
}

// Each row's function receives the valid chunk saved in the test, so the derived rows follow the
// plug-in's current format.
const BadChunk badChunks[] = {
    { "Empty", [] (const juce::MemoryBlock&) { return juce::MemoryBlock(); } },
    { "ThreeBytes", [] (const juce::MemoryBlock&) { return bytes ("VC2", 3); } },
    { "HeaderWithoutText", [] (const juce::MemoryBlock&) { return bytes ("VC2!\x10\0\0\0", 8); } },
    { "WrongMagic",
      [] (const juce::MemoryBlock& valid)
      {
          auto blob = valid;
          // Only the first magic byte changes; the length and text stay valid.
          blob[0] = 'X';
          return blob;
      } },
    { "ZeroLength", [] (const juce::MemoryBlock& valid) { return withLength (valid, 0); } },
    { "NegativeLength", [] (const juce::MemoryBlock& valid) { return withLength (valid, 0xFFFFFFF0u); } },
    { "TextThatIsNotXml", [] (const juce::MemoryBlock&) { return bytes ("VC2!\x0b\0\0\0hello world\0", 20); } },
    { "Garbage", [] (const juce::MemoryBlock&) { return randomBytes (4096); } },
    { "GarbageAfterTheMagic",
      [] (const juce::MemoryBlock& valid)
      {
          auto blob = randomBytes (valid.getSize());
          // Copies the magic and length from the valid blob, so the reader gets past the header
          // and meets random text of the claimed length.
          blob.copyFrom (valid.getData(), 0, 8);
          return blob;
      } },
    { "TruncatedValidBlob",
      [] (const juce::MemoryBlock& valid) { return juce::MemoryBlock (valid.getData(), valid.getSize() / 2); } },
    { "ValidBlobCutBeforeItsLastTag",
      [] (const juce::MemoryBlock& valid)
      {
          // The offset of the terminating zero byte; keeping end - 5 bytes drops the terminator
          // and the text's last four characters.
          const auto end = 8 + lengthField (valid);
          return juce::MemoryBlock (valid.getData(), end - 5);
      } },
    { "ForeignRootElement", [] (const juce::MemoryBlock& valid) { return underForeignRoot (valid); } },
};
} // namespace

// Each row's name becomes its test name, so row names must be unique and usable as identifiers.
INSTANTIATE_TEST_SUITE_P (HostedState, HostedStateRejects, ::testing::ValuesIn (badChunks),
                          [] (const ::testing::TestParamInfo<BadChunk>& info) { return std::string (info.param.name); });
