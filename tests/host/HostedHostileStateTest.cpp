#include "StateChunks.h"

#include "../support/HostileInputs.h"

#include <cmath>

using namespace morvane::host;

// Damaged or crafted project states, handed to the built plug-in by a host on one of its own
// threads with a small stack: the host survives each at once, the plug-in keeps only legal
// values, and the next project save is of the usual size.
namespace
{
constexpr size_t hostThreadStack = 512 * 1024;

class HostedHostileState : public ::testing::TestWithParam<hostile::Text>
{
};

void restoreOnHostThread (juce::AudioPluginInstance& instance, const juce::MemoryBlock& chunk)
{
    hostile::runOnThreadWithStack (
        hostThreadStack, [&] { restoreComponentChunk (instance, chunk); },
        // The framework's host takes the message thread's lock for the restore, so that
        // thread keeps handling messages meanwhile.
        [] (const std::function<bool()>& finished) { runMessagesUntil (finished, 120000); });
}

float minFreqAfterRestoring (const juce::String& text)
{
    auto instance = createInstance();
    restoreComponentChunk (*instance, hostile::stateBlob (text));
    return parameterNamed (*instance, "Minimum Frequency")->getValue();
}

TEST_P (HostedHostileState, IsRefusedOrReducedAtOnce)
{
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);

    auto* minFreq = parameterNamed (*instance, "Minimum Frequency");
    ASSERT_NE (minFreq, nullptr);
    setHostParameter (*minFreq, 0.3f);
    const auto before = hostParameterValues (*instance);

    restoreOnHostThread (*instance, hostile::stateBlob (GetParam().make()));

    const auto after = hostParameterValues (*instance);

    if (GetParam().outcome == hostile::Outcome::restored)
        EXPECT_EQ (minFreq->getValue(), minFreqAfterRestoring ("<PARAMETERS><PARAM id=\"minFreq\" value=\"400\"/></PARAMETERS>"));
    else
        EXPECT_EQ (after, before);

    for (auto value : after)
        EXPECT_TRUE (std::isfinite (value) && value >= 0.0f && value <= 1.0f) << value;

    const auto saved = savedComponentChunk (*instance);
    EXPECT_LT (saved.getSize(), 64u * 1024u);

    const auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PARAMETERS");
    EXPECT_EQ (xml->getNumAttributes(), 0);
    EXPECT_EQ (xml->getNumChildElements(), 66);
}

INSTANTIATE_TEST_SUITE_P (HostedState, HostedHostileState, ::testing::ValuesIn (hostile::texts()),
                          [] (const ::testing::TestParamInfo<hostile::Text>& row) { return std::string (row.param.name); });
} // namespace
