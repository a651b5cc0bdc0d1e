#include "StateChunks.h"

#include <cstring>

using namespace morvane::host;

// The VST3 wrapper appends its own private data to the plug-in's blob, ending in a 64-bit
// length and "JUCEPrivateData". A project file damaged there must neither crash the host nor
// lose the plug-in's settings, which sit whole before the trailer.
namespace
{
constexpr size_t identifierSize = 15, lengthSize = 8;

juce::MemoryBlock withTrailerLength (juce::MemoryBlock chunk, juce::uint64 length)
{
    auto* field = static_cast<juce::uint8*> (chunk.getData()) + chunk.getSize() - identifierSize - lengthSize;

    for (size_t i = 0; i < lengthSize; ++i)
        field[i] = (juce::uint8) (length >> (8 * i));

    return chunk;
}

juce::uint64 trailerLength (const juce::MemoryBlock& chunk)
{
    juce::uint64 length = 0;
    std::memcpy (&length, static_cast<const char*> (chunk.getData()) + chunk.getSize() - identifierSize - lengthSize, lengthSize);
    return juce::ByteOrder::swapIfBigEndian (length);
}

// The plug-in's own parameters: the bypass is the wrapper's, and its value lives in the very
// private data these tests damage.
std::vector<float> pluginParameterValues (juce::AudioPluginInstance& instance)
{
    std::vector<float> values;

    for (auto* parameter : instance.getParameters())
        if (parameter != instance.getBypassParameter())
            values.push_back (parameter->getValue());

    return values;
}

class HostedStateTrailer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        instance = createInstance();
        ASSERT_NE (instance, nullptr);

        setHostParameter (*parameterNamed (*instance, "Oscillator Window"), 0.25f);
        setHostParameter (*parameterNamed (*instance, "Latency Samples"), 100.0f / 16384.0f);
        saved = pluginParameterValues (*instance);
        chunk = savedComponentChunk (*instance);

        ASSERT_EQ (std::memcmp (static_cast<const char*> (chunk.getData()) + chunk.getSize() - identifierSize,
                                "JUCEPrivateData", identifierSize), 0);
    }

    // Restores the damaged chunk over other settings. The plug-in's part is intact, so a
    // restore either brings the saved settings back or, when the trailer claims the plug-in's
    // bytes as its own, leaves the plug-in as it was; nothing else may happen.
    enum class Outcome { restored, unchanged, either };

    void expectOutcome (const juce::MemoryBlock& damaged, Outcome expected, const std::string& what)
    {
        setHostParameter (*parameterNamed (*instance, "Oscillator Window"), 0.75f);
        setHostParameter (*parameterNamed (*instance, "Latency Samples"), 0.5f);
        const auto before = pluginParameterValues (*instance);

        restoreComponentChunk (*instance, damaged);
        const auto after = pluginParameterValues (*instance);

        if (expected == Outcome::restored)
            EXPECT_EQ (after, saved) << what;
        else if (expected == Outcome::unchanged)
            EXPECT_EQ (after, before) << what;
        else
            EXPECT_TRUE (after == saved || after == before) << what;
    }

    // A good chunk with other settings still restores after all the damaged ones.
    void expectAGoodChunkStillRestores()
    {
        setHostParameter (*parameterNamed (*instance, "Maximum Width"), 1.0f);
        const auto other = pluginParameterValues (*instance);
        const auto good = savedComponentChunk (*instance);
        restoreComponentChunk (*instance, chunk);
        ASSERT_EQ (pluginParameterValues (*instance), saved);
        restoreComponentChunk (*instance, good);
        EXPECT_EQ (pluginParameterValues (*instance), other);
    }

    std::unique_ptr<juce::AudioPluginInstance> instance;
    std::vector<float> saved;
    juce::MemoryBlock chunk;
};
} // namespace

TEST_F (HostedStateTrailer, AnyStoredPrivateDataLengthIsSafe)
{
    const auto size = (juce::uint64) chunk.getSize();
    // The private data sits between a zero 64-bit word and the length and identifier.
    const auto largestThatFits = size - identifierSize - 2 * lengthSize;

    // A length that fits is taken, and the plug-in gets the bytes before the private data it
    // claims; one that does not fit is no private data, and the plug-in gets the whole blob.
    struct Case
    {
        const char* name;
        juce::uint64 length;
        Outcome outcome;
    };

    const Case cases[] = {
        { "0", 0, Outcome::restored },
        { "exactly right", trailerLength (chunk), Outcome::restored },
        { "the largest that fits (nothing left for the plug-in)", largestThatFits, Outcome::unchanged },
        { "one more than fits", largestThatFits + 1, Outcome::restored },
        { "the blob size", size, Outcome::restored },
        { "2^63", juce::uint64 (1) << 63, Outcome::restored },
        { "2^64 - 1", ~juce::uint64 (0), Outcome::restored },
    };

    for (const auto& c : cases)
        expectOutcome (withTrailerLength (chunk, c.length), c.outcome, c.name);

    expectAGoodChunkStillRestores();
}

TEST_F (HostedStateTrailer, RandomDamageToTheLastFortyBytesIsSafe)
{
    juce::Random random (20261213);

    for (int round = 0; round < 400; ++round)
    {
        auto damaged = chunk;
        auto* tail = static_cast<juce::uint8*> (damaged.getData()) + damaged.getSize() - 40;
        const int flips = 1 + random.nextInt (4);

        for (int f = 0; f < flips; ++f)
            tail[random.nextInt (40)] ^= (juce::uint8) (1 + random.nextInt (255));

        expectOutcome (damaged, Outcome::either, "round " + std::to_string (round));

        if (HasFailure())
            break;
    }

    expectAGoodChunkStillRestores();
}
