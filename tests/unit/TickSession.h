#pragma once

#include "editor/PluginEditor.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

// A scripted session of whole timer ticks over the real processor: something like music, with
// swells, a pause of silence and a change of voices, while the setup moves the cursor, the
// readout mode, the histories' length, the window and the colours between ticks. Every tick
// leaves one line that names everything the tick produced: each point (span, level, colour,
// validity, frequency), each row's magnitudes and peak frequency, the oscilloscope's trace
// points, windows and reference shape (as hashes of their bits), the readout row, the readout
// texts, note and averages, and where the labels went. Two sessions that print the same lines
// produced the same display.
namespace ticksession
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 384;   // one block per 8 ms tick

// FNV-1a over the bits of the values.
class Hash
{
public:
    template <typename T>
    void add (T value)
    {
        unsigned char bytes[sizeof (T)];
        std::memcpy (bytes, &value, sizeof (T));

        for (auto b : bytes)
            state = (state ^ b) * 1099511628211ull;
    }

    std::uint64_t value() const { return state; }

private:
    std::uint64_t state = 14695981039346656037ull;
};

class Music
{
public:
    void render (float* left, float* right, int numSamples, bool silent, bool secondVoices)
    {
        const double twoPi = 6.283185307179586;
        const double first[] = { 55.0, 110.0, 220.0, 329.63, 440.0, 659.25, 880.0 };
        const double second[] = { 73.42, 146.83, 293.66, 392.0, 587.33, 1174.66, 3520.0 };
        const double* fundamentals = secondVoices ? second : first;

        for (int i = 0; i < numSamples; ++i, ++n)
        {
            if (silent)
            {
                left[i] = right[i] = 0.0f;
                continue;
            }

            const double t = (double) n / sampleRate;
            double l = 0.0, r = 0.0;

            for (int v = 0; v < 7; ++v)
            {
                const double pan = (double) v / 6.0;
                const double swell = 0.6 + 0.4 * std::sin (twoPi * (0.3 + 0.1 * (double) v) * t);

                for (int h = 1; h <= 4; ++h)
                {
                    const double s = swell * std::sin (twoPi * fundamentals[v] * h * t + (double) v + h) * 0.06 / h;
                    l += s * (1.0 - pan);
                    r += s * pan;
                }
            }

            left[i] = (float) (l + (random.nextDouble() - 0.5) * 0.01);
            right[i] = (float) (r + (random.nextDouble() - 0.5) * 0.01);
        }
    }

private:
    long long n = 0;
    juce::Random random { 5 };
};

// What a setup may change before a tick: the editor, and whether this tick's block is silent
// or carries the second set of voices.
struct TickPlan
{
    bool silent = false;
    bool secondVoices = false;
    bool feed = true;   // false: no block at all before this tick (the audio stops)
};

using Setup = std::function<void (MORVANEAudioProcessorEditor&, int tick, TickPlan&)>;

inline std::string describeTick (const MORVANEAudioProcessorEditor& e, int tick)
{
    Hash points, rows, trace;

    for (const auto& p : e.spectrumPoints)
    {
        points.add (p.xStart);
        points.add (p.xEnd);
        points.add (p.colour.getARGB());
        points.add (p.level);
        points.add (p.valid);
        points.add (p.frequency);
    }

    const auto& r = e.analysisEngine.getRows();

    for (int m = 0; m < r.rowCount; ++m)
    {
        rows.add (r.leftMagnitudes[(size_t) m]);
        rows.add (r.rightMagnitudes[(size_t) m]);
        rows.add (r.peakFrequencies[(size_t) m]);
    }

    // The oscilloscope's trace points, the windows they came from and the shape the next search
    // looks for.
    for (const auto* list : { &e.leftTracePoints, &e.rightTracePoints })
        for (const auto& p : *list)
        {
            trace.add (p.x);
            trace.add (p.y);
        }

    for (const auto* list : { &e.oscLeftWindow, &e.oscRightWindow, &e.oscReferenceShape })
        for (auto v : *list)
            trace.add (v);

    trace.add (e.leftTraceVisible);
    trace.add (e.rightTraceVisible);
    trace.add (e.oscLeftLouder);

    auto bits = [] (float x)
    {
        std::uint32_t u;
        std::memcpy (&u, &x, sizeof u);
        return u;
    };

    std::ostringstream line;
    line << tick << " pts " << e.spectrumPoints.size() << ":" << std::hex << points.value() << " rows " << rows.value()
         << std::dec << " row " << e.readoutRow << " cur " << e.cursorY.load() << " band " << e.trackingBandFirstRow << ".."
         << e.trackingBandLastRow << " [" << e.frequencyReadoutLabel.getText() << "|" << e.levelReadoutLabel.getText()
         << "|" << e.noteReadoutLabel.getText() << "] note " << e.shownNoteName << std::hex << " lvl " << bits (e.readoutLevel)
         << " f " << bits (e.averagePeakFrequency) << " c " << bits (e.averageCents) << " o "
         << bits (e.averageOctaveFraction) << std::dec << " at " << e.frequencyReadoutLabel.getBounds().toString()
         << " " << e.levelReadoutLabel.getBounds().toString() << " " << e.noteReadoutLabel.getBounds().toString()
         << " a " << e.readoutAlpha << "/" << e.readoutAlphaTarget << " vis "
         << e.frequencyReadoutLabel.isVisible() << e.levelReadoutLabel.isVisible() << e.noteReadoutLabel.isVisible()
         << " flow " << e.audioProcessor.audioFlowing.load() << " scope " << e.leftTracePoints.size() << "/"
         << e.rightTracePoints.size() << ":" << std::hex << trace.value() << std::dec;
    return line.str();
}

// Runs `ticks` ticks of a fresh processor and editor of the given size and returns their lines.
inline std::string run (int width, int height, int ticks, const Setup& setup,
                        const std::function<void (MORVANEAudioProcessorEditor&)>& eachTick = {})
{
    auto processor = std::make_unique<MORVANEAudioProcessor>();
    processor->prepareToPlay (sampleRate, blockSize);
    auto editor = std::make_unique<MORVANEAudioProcessorEditor> (*processor);
    editor->setSize (width, height);

    Music music;
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    std::string out;

    for (int tick = 0; tick < ticks; ++tick)
    {
        TickPlan plan;
        setup (*editor, tick, plan);

        if (plan.feed)
        {
            music.render (block.getWritePointer (0), block.getWritePointer (1), blockSize, plan.silent, plan.secondVoices);
            processor->processBlock (block, midi);
        }

        if (eachTick)
            eachTick (*editor);

        editor->timerCallback (1);
        out += describeTick (*editor, tick);
        out += '\n';
    }

    editor.reset();
    return out;
}
} // namespace ticksession
