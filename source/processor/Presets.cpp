#include "PluginProcessor.h"

#include "StateValues.h"

void MORVANEAudioProcessor::createPresetsFolder()
{
    presetsFolder = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile ("MORVANE_Presets");
    const auto path = presetsFolder.getFullPathName();

    if (presetsFolder.exists())
    {
        juce::Logger::writeToLog ("Presets directory exists at: " + path);
        return;
    }

    if (presetsFolder.createDirectory().failed())
        juce::Logger::writeToLog ("Failed to create presets directory at: " + path);
    else
        juce::Logger::writeToLog ("Created presets directory at: " + path);
}

void MORVANEAudioProcessor::savePreset (const juce::File& file)
{
    const auto tree = apvts.copyState();
    const auto xml = tree.createXml();

    if (xml == nullptr)
    {
        juce::Logger::writeToLog ("Failed to create XML from state.");
        return;
    }

    if (xml->writeTo (file, juce::XmlElement::TextFormat()))
        juce::Logger::writeToLog ("Preset successfully saved to: " + file.getFullPathName());
    else
        juce::Logger::writeToLog ("Failed to write preset to file: " + file.getFullPathName());
}

void MORVANEAudioProcessor::loadPreset (const juce::File& file)
{
    const auto path = file.getFullPathName();

    if (! file.existsAsFile())
    {
        juce::Logger::writeToLog ("Preset file does not exist: " + path);
        return;
    }

    const auto text = file.loadFileAsString();

    if (text.isEmpty())
    {
        juce::Logger::writeToLog ("Failed to load preset file as string: " + path);
        return;
    }

    // Only a tree of the state's own type may replace it: any other root would become the
    // type that every later host restore is checked against, and those restores would fail.
    const auto xml = juce::parseXML (text);
    const auto tree = xml != nullptr ? restorableState (*xml, apvts) : juce::ValueTree();

    if (! tree.isValid())
    {
        juce::Logger::writeToLog ("Invalid ValueTree in preset file: " + path);
        return;
    }

    apvts.replaceState (tree);
    juce::Logger::writeToLog ("Preset successfully loaded from: " + path);
}
