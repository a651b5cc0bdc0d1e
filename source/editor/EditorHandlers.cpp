#include "PluginEditor.h"

// What the button, mouse, wheel, value-box and slider handlers share. The handlers themselves
// live beside this file: EditorButtons.cpp, EditorMouse.cpp, EditorWheel.cpp,
// EditorValueBoxes.cpp and EditorSliders.cpp; their arithmetic is in InteractionMath.

interaction::Surface MORVANEAudioProcessorEditor::interactionSurface() const
{
    return { getWidth(), getHeight(), topBarHeight, bottomBarHeight, sidePanelWidth, sidePanelVisible };
}

bool MORVANEAudioProcessorEditor::shiftHeld()
{
    return juce::ModifierKeys::getCurrentModifiersRealtime().isShiftDown();
}
