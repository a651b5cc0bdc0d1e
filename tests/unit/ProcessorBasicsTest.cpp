#include <gtest/gtest.h>

#include "processor/PluginProcessor.h"

TEST (ProcessorBasics, DescribesItselfToTheHost)
{
    MORVANEAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "MOR-VANE");
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getProgramName (0), "");
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
}
