/*
 * Positions the three readout labels and sets their fade targets for a pointer at (x, y) in editor
 * coordinates. layoutReadouts records the pointer's display row in cursorY unless the readout is
 * pinned, then either puts the labels at fixed top-bar slots (shifted left by
 * topBarReadoutOffsets) or stacks them beside the readout row, clamped between the mono button and
 * the bottom bar. Finally it compares the pointer with the labels and bars to pick fade-out or
 * fade-in targets; the fade itself is driven elsewhere from readoutAlphaTarget and
 * readoutFadeActive.
 */
#include "editor/PluginEditor.h"

#include <cmath>

namespace
{
// Whether (x, y) lies within the component's bounds in its parent, right and bottom edges
// excluded.
bool isInsideComponent (const juce::Component& component, int x, int y)
{
    return component.getBounds().contains (x, y);
}

struct ReadoutOffsets
{
    int frequency = 0, level = 0;
};

// Narrow windows with the side panel open squeeze the top-bar readouts to the left.
ReadoutOffsets topBarReadoutOffsets (int width, bool sidePanelVisible)
{
    // Steps narrow with the width: for example, width 350 with the panel open fails 352 but passes
    // 344, giving { -24, -43 }.
    if (! sidePanelVisible || width >= 375)
        return {};
    if (width >= 360)
        return { -8, -16 };
    if (width >= 352)
        return { -8, -24 };
    if (width >= 344)
        return { -24, -43 };
    if (width >= 330)
        return { -24, -46 };
    if (width >= 322)
        return { -29, -54 };
    if (width >= 314)
        return { -37, -62 };
    return { -42, -67 };
}
} // namespace

// Places the three readout labels (in the top bar, or following the readout row down the
// display) and decides whether they fade out or back in for a pointer at (x, y).
void MORVANEAudioProcessorEditor::layoutReadouts (int x, int y, bool hide)
{
    if (hide)
    {
        frequencyReadoutLabel.setVisible (false);
        levelReadoutLabel.setVisible (false);
        noteReadoutLabel.setVisible (false);
        return;
    }

    // cursorY is kept in display rows below the top bar; a pinned readout keeps its stored row.
    const int displayY = y - topBarHeight;

    if (! readoutPinned)
        cursorY.store (displayY);

    const int width = getWidth();
    levelReadoutLabel.setText (analysis::levelReadoutText (20.0f * std::log10 (readoutLevel), width, sidePanelVisible, true),
                               juce::dontSendNotification);

    const int base = sidePanelVisible ? width - sidePanelWidth + 16 : width;
    // For width 714 with no side panel, base is 714 and the labels start at 614; under 300, or in
    // top-bar mode, base is used as is.
    const int readoutX = (base < 300 || readoutsInTopBar) ? base : base - (sidePanelVisible ? 110 : 100);
    // readoutRow counts two rows per pixel, so halving it gives the pixel line; while frozen the
    // stored cursor row is used instead.
    int anchorY = frozen ? cursorY.load() + topBarHeight : (int) ((float) readoutRow * 0.5f + (float) topBarHeight);

    if (topBarHeight != 0 && (readoutX < 300 || readoutsInTopBar))
    {
        const auto offsets = topBarReadoutOffsets (width, sidePanelVisible);
        frequencyReadoutLabel.setBounds (80 + offsets.frequency, 65, 100, 20);
        levelReadoutLabel.setBounds (152 + offsets.level, 65, 100, 20);

        const int noteX = 252 + offsets.level;
        const int rightEdge = sidePanelVisible ? width - sidePanelWidth + 10 : width;
        noteReadoutLabel.setJustificationType (juce::Justification::centredLeft);
        noteReadoutLabel.setBounds (noteX, 65, juce::jmax (0, juce::jmin (100, rightEdge - noteX)), 20);
    }
    else
    {
        const bool fullscreen = topBarHeight == 0;
        const int lowest = monoModeButton.getY() + (fullscreen ? 35 : 100);
        const int highest = getHeight() - bottomBarHeight - (lcrLabelsShown ? 60 : 40);
        anchorY = juce::jmin (juce::jmax (anchorY, lowest), highest);

        frequencyReadoutLabel.setBounds (readoutX, anchorY - 20, 100, 20);
        levelReadoutLabel.setBounds (readoutX, anchorY, 100, 20);

        // Width is held to 0 .. 100 so the label never runs into the side panel.
        const int noteWidth = fullscreen ? 100 : juce::jlimit (0, 100, width - sidePanelWidth - readoutX + 10);
        noteReadoutLabel.setJustificationType (juce::Justification::centredRight);
        noteReadoutLabel.setBounds (readoutX, anchorY + 20, noteWidth, 20);
    }

    const bool overLabel = frequencyReadoutLabel.getBounds().contains (x, y) || isInsideComponent (levelReadoutLabel, x, y)
                           || isInsideComponent (noteReadoutLabel, x, y);
    bool away = overLabel;

    // A pinned readout in the top bar fades only over a label or when the pointer is above the
    // editor.
    if (readoutPinned && readoutsInTopBar)
        away = overLabel || (topBarHeight != 0 && y < 0);
    else if (! readoutPinned)
        away = overLabel || (topBarHeight != 0 && y < topBarHeight)
               || (bottomBarHeight != 0 && y > getHeight() - bottomBarHeight)
               || (sidePanelVisible && x > width - sidePanelWidth + (readoutsInTopBar ? 36 : 0));

    // A fade starts only once the current fade has nearly settled, so repeated passes do not
    // restart it.
    if (away && readoutAlpha - readoutAlphaTarget < 0.01f)
    {
        readoutAlphaTarget = 0.0f;
        secondaryReadoutAlphaTarget = 0.0f;
        readoutFadeActive = true;
    }
    else if (! away && readoutAlpha != 0.0f && secondaryReadoutAlpha < 0.01f)
    {
        readoutAlphaTarget = 1.0f;
        secondaryReadoutAlphaTarget = 1.0f;
        readoutFadeActive = true;
    }
}
