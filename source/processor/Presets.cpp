#include "PluginProcessor.h"

#include "PresetFileIo.h"
#include "StateValues.h"
#include "XmlInputGate.h"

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

    // The text is made in memory first, so that the file is only ever replaced by the whole
    // of it: a save that fails part-way leaves the preset that was there.
    juce::MemoryOutputStream text;
    xml->writeTo (text, juce::XmlElement::TextFormat());

    if (presetfile::replaceWithBytes (file, text.getData(), text.getDataSize()))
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

    // Read as the framework reads a text file (a byte-order mark decides the encoding), but
    // only from a regular file and never past the size the XML gate accepts.
    const auto bytes = presetfile::readRegularFile (file, xmlgate::maxTextBytes);
    const auto text = bytes.has_value() ? juce::String::createStringFromData (bytes->getData(), (int) bytes->getSize())
                                        : juce::String();

    if (text.isEmpty())
    {
        juce::Logger::writeToLog ("Failed to load preset file as string: " + path);
        return;
    }

    // Only a tree of the state's own type may replace it: any other root would become the
    // type that every later host restore is checked against, and those restores would fail.
    xmlgate::Verdict verdict;
    const auto xml = xmlgate::parseScreened (text, verdict);
    const auto tree = xml != nullptr ? restorableState (*xml, apvts) : juce::ValueTree();

    if (! tree.isValid())
    {
        juce::Logger::writeToLog ("Invalid ValueTree in preset file: " + path);
        return;
    }

    apvts.replaceState (tree);
    juce::Logger::writeToLog ("Preset successfully loaded from: " + path);
}
