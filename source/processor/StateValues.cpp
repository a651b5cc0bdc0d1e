#include "StateValues.h"

#include <cmath>

void keepFiniteParameterValues (juce::ValueTree& state, const juce::AudioProcessorValueTreeState& apvts)
{
    static const juce::Identifier paramType ("PARAM"), idProperty ("id"), valueProperty ("value");

    for (auto child : state)
    {
        if (! child.hasType (paramType) || ! child.hasProperty (valueProperty))
            continue;

        const auto* parameter = apvts.getParameter (child.getProperty (idProperty).toString());

        if (parameter == nullptr)
            continue;

        const double value = child.getProperty (valueProperty);

        if (! std::isfinite (value))
        {
            const auto current = parameter->convertFrom0to1 (parameter->getValue());
            child.setProperty (valueProperty, current, nullptr);
        }
    }
}
