#include "StateValues.h"

#include <cmath>
#include <map>

namespace
{
const juce::Identifier paramType ("PARAM"), idProperty ("id"), valueProperty ("value");

float legalValue (const juce::RangedAudioParameter& parameter, const juce::var& stored)
{
    const auto current = parameter.convertFrom0to1 (parameter.getValue());
    const auto parsed = parseStoredValue (stored);

    if (! parsed.has_value())
        return current;

    // Clamped while still a double, so that 1e300 never becomes an infinite float.
    const auto& range = parameter.getNormalisableRange();
    const auto clamped = juce::jlimit ((double) range.start, (double) range.end, *parsed);
    return range.snapToLegalValue ((float) clamped);
}
} // namespace

std::optional<double> parseStoredValue (const juce::var& stored)
{
    double value = 0.0;

    if (stored.isInt() || stored.isInt64() || stored.isDouble() || stored.isBool())
    {
        value = (double) stored;
    }
    else if (stored.isString())
    {
        const auto text = stored.toString();
        auto start = text.getCharPointer();
        auto end = start;
        value = juce::CharacterFunctions::readDoubleValue (end);

        if (end == start.findEndOfWhitespace() || ! end.findEndOfWhitespace().isEmpty())
            return std::nullopt;
    }
    else
    {
        return std::nullopt;
    }

    if (! std::isfinite (value))
        return std::nullopt;

    return value;
}

void makeParameterValuesLegal (juce::ValueTree& state, const juce::AudioProcessorValueTreeState& apvts)
{
    juce::StringArray seen;

    for (auto child : state)
    {
        if (! child.hasType (paramType))
            continue;

        const auto id = child.getProperty (idProperty).toString();
        const auto* parameter = apvts.getParameter (id);

        if (parameter == nullptr)
            continue;

        seen.add (id);
        const auto stored = child.getProperty (valueProperty);
        const auto value = legalValue (*parameter, stored);
        const auto parsed = parseStoredValue (stored);

        // A value that is already legal keeps its own text (compared as the framework does, in
        // float), so a restore followed by a save gives back the same bytes.
        if (! parsed.has_value() || (float) *parsed != value)
            child.setProperty (valueProperty, value, nullptr);
    }

    // An entry the tree lacks would leave the parameter as it is, with no value in the tree
    // for the editor to read, so it is added with that value.
    for (auto* parameter : apvts.processor.getParameters())
    {
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
        {
            if (apvts.getParameter (ranged->paramID) != ranged || seen.contains (ranged->paramID))
                continue;

            juce::ValueTree entry (paramType);
            entry.setProperty (idProperty, ranged->paramID, nullptr);
            entry.setProperty (valueProperty, ranged->convertFrom0to1 (ranged->getValue()), nullptr);
            state.appendChild (entry, nullptr);
        }
    }
}

juce::ValueTree restorableState (const juce::XmlElement& xml, const juce::AudioProcessorValueTreeState& apvts)
{
    const auto type = apvts.state.getType();

    if (! xml.getTagName().equalsIgnoreCase (type.toString()))
        return {};

    // The framework connects each parameter to the last child that carries its id, whatever
    // the child's tag, so that child stays the one that counts, in its own place, and becomes
    // a plain entry: anything else in the document (other elements, other attributes, the
    // root's attributes) is dropped, so a restore followed by a save gives a state of the
    // usual size.
    std::map<juce::String, const juce::XmlElement*> lastEntry;

    for (const auto* child : xml.getChildIterator())
        if (const auto id = child->getStringAttribute (idProperty); apvts.getParameter (id) != nullptr)
            lastEntry[id] = child;

    juce::ValueTree state (type);

    for (const auto* child : xml.getChildIterator())
    {
        const auto id = child->getStringAttribute (idProperty);

        if (const auto found = lastEntry.find (id); found == lastEntry.end() || found->second != child)
            continue;

        juce::ValueTree entry (paramType);
        entry.setProperty (idProperty, id, nullptr);

        if (child->hasAttribute (valueProperty))
            entry.setProperty (valueProperty, child->getStringAttribute (valueProperty), nullptr);

        state.appendChild (entry, nullptr);
    }

    makeParameterValuesLegal (state, apvts);
    return state;
}
