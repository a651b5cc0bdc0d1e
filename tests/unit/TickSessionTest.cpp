/*
 * Runs five scripted editor sessions through ticksession::run and joins their per-tick lines under
 * "== name" headers. When an environment variable names a file, the joined lines are written
 * there. The first session is then run again and must reproduce its own lines exactly. Every
 * session shares the audio timeline from audioScript and adds its own changes at fixed ticks: to
 * the cursor, the readout, the colours, the size, fullscreen and the oscilloscope. The rerun comes
 * after all five sessions, so it also checks that whatever earlier editors left behind does not
 * change the output.
 */
#include <gtest/gtest.h>

#include "TickSession.h"

#include <cstdlib>
#include <fstream>

// Scripted sessions of whole ticks. MORVANE_TICK_SESSION_DUMP=<file> writes their lines, so
// that two builds can be compared byte for byte.
namespace
{
using ticksession::TickPlan;

// The audio goes quiet, then stops, then comes back with other voices.
void audioScript (int tick, TickPlan& plan)
{
    // Ticks 150 to 169 render silent blocks and ticks 170 to 229 feed no block at all. From tick
    // 230 the second voices play. For example, tick 175 sets feed to false, so the editor ticks
    // with no new audio.
    plan.silent = tick >= 150 && tick < 170;
    plan.feed = ! (tick >= 170 && tick < 230);
    plan.secondVoices = tick >= 230;
}

// Gives each scripted session a header name, an editor size and a tick count, together with the
// setup that runs before each of its ticks.
struct NamedSetup
{
    const char* name;
    int width, height, ticks;
    ticksession::Setup setup;
};

std::vector<NamedSetup> sessions()
{
    return {
        { "mini 714 following", 714, 595, 320,
          [] (MORVANEAudioProcessorEditor& e, int tick, TickPlan& plan)
          {
              audioScript (tick, plan);

              // Every 25 ticks the cursor moves to (tick * 37) mod 260. For example, tick 50 gives
              // 1850 mod 260 = 30.
              if (tick % 25 == 0)
                  e.cursorY.store ((tick * 37) % 260);

              // The history length is changed during sound (20 and 1) and then during the stretch
              // with no blocks (100).
              if (tick == 60) e.bufferSpeedValue = 20;
              if (tick == 120) e.bufferSpeedValue = 1;
              if (tick == 200) e.bufferSpeedValue = 100;
              if (tick == 90) e.trackingBandHalfHeight = 12;
              if (tick == 250) e.trackingBandHalfHeight = 0;
              // The reset request is set once at tick 280, after the second voices have played for
              // 50 ticks.
              if (tick == 280) e.readoutHistoryResetRequested = true;
          } },
        { "mini 714 pinned, colours", 714, 595, 320,
          [] (MORVANEAudioProcessorEditor& e, int tick, TickPlan& plan)
          {
              audioScript (tick, plan);
              // The readout is pinned again on every tick, so it stays pinned whatever the earlier
              // ticks did.
              e.readoutPinned = true;

              // Every 40 ticks the cursor moves to 20 + (tick * 13) mod 230. For example, tick 40
              // gives 20 + 520 mod 230 = 80.
              if (tick % 40 == 0)
                  e.cursorY.store (20 + (tick * 13) % 230);

              // The colours and the dynamic range change once at tick 10 and once more at tick
              // 140. Both the linear and the dB ends of the range are set, with values that agree.
              if (tick == 10)
              {
                  e.colourOneRgb = { 250, 40, 200 };
                  e.colourTwoRgb = { 10, 180, 90 };
                  e.dynamicRangeValue = 0.001f;
                  e.dynamicRangeDbValue = -60.0f;
                  e.brightnessFloorValue = 0.7f;
              }

              if (tick == 140)
              {
                  e.dynamicRangeValue = 0.02f;
                  e.dynamicRangeDbValue = -34.0f;
                  e.brightnessFloorValue = 0.25f;
              }

              if (tick == 100) e.octaveReadoutMode = true;
              if (tick == 220) e.octaveReadoutMode = false;
              if (tick == 110) e.trackingBandHalfHeight = 30;
          } },
        { "narrow side panel", 340, 595, 320,
          [] (MORVANEAudioProcessorEditor& e, int tick, TickPlan& plan)
          {
              audioScript (tick, plan);
              e.readoutPinned = true;

              // resized() is called right after the side panel is turned on, so the first tick
              // already sees the layout with the panel.
              if (tick == 0)
              {
                  e.sidePanelVisible = true;
                  e.resized();
                  e.cursorY.store (120);
                  e.trackingBandHalfHeight = 8;
              }

              const int widths[] = { 340, 372, 362, 355, 348, 332, 325, 318, 310, 420, 450 };

              // Ticks 15, 45 and so on up to 315 take the widths in order, each once. Tick 15
              // gives 340 and tick 315 gives 450. These widths lie between the widths at which the
              // readout-text helpers in TickShortcutsTest change their format (314, 322, 330, 352,
              // 360 and 375).
              if (tick % 30 == 15)
              {
                  e.setSize (widths[(tick / 30) % 11], 595);
                  e.cursorY.store (30 + (tick * 7) % 200);
              }

              if (tick == 160) e.octaveReadoutMode = true;
          } },
        { "matrix 1920 frozen, fullscreen", 1920, 1080, 300,
          [] (MORVANEAudioProcessorEditor& e, int tick, TickPlan& plan)
          {
              audioScript (tick, plan);

              if (tick == 0)
              {
                  // The mini spectrum is switched off before resized(), so the first tick lays out
                  // the full display with the side panel.
                  e.miniSpectrumActive = false;
                  e.sidePanelVisible = true;
                  e.resized();
                  e.readoutPinned = true;
                  e.cursorY.store (400);
                  e.trackingBandHalfHeight = 20;
              }

              // The display is frozen from tick 60 to 99, and the cursor moves at tick 70 while it
              // is frozen.
              if (tick == 60) e.frozen = true;
              if (tick == 70) e.cursorY.store (200);
              if (tick == 100) e.frozen = false;
              // The session enters fullscreen at tick 130 and leaves at 240. It then toggles the
              // side panel at 260. All three are requests that the next timer tick acts on.
              if (tick == 130) e.enterFullscreenRequested = true;
              if (tick == 180) e.cursorY.store (700);
              if (tick == 240) e.exitFullscreenRequested = true;
              if (tick == 260) e.sidePanelToggleRequested = true;
          } },
        { "scope looks and windows", 714, 595, 300,
          [] (MORVANEAudioProcessorEditor& e, int tick, TickPlan& plan)
          {
              audioScript (tick, plan);

              // The mid-side, normalized and separated looks are switched on and off at different
              // ticks, between window lengths of 512, 3000, 8192 and 1111.
              if (tick == 40) e.oscMidSideActive = true;
              if (tick == 80) e.oscNormalized = true;
              if (tick == 100) e.oscChannelSeparated = ! e.oscChannelSeparated;
              if (tick == 120) e.oscWindowValue = 512;
              if (tick == 140) e.oscMidSideActive = false;
              if (tick == 160) e.oscWindowValue = 3000;
              // A longer window while no audio flows reads further into the last copies.
              if (tick == 190) e.oscWindowValue = 8192;
              if (tick == 200) e.oscMidSideActive = true;
              if (tick == 210) e.oscNormalized = false;
              if (tick == 250) e.oscWindowValue = 1111;
          } },
    };
}
} // namespace

// A session depends on its script alone: a second editor after others have run (and left
// whatever the analysis keeps between editors) shows exactly what the first one showed.
TEST (TickSession, ScriptedSessionsRepeatExactlyAndCanBeDumped)
{
    std::string all;
    const auto list = sessions();

    for (const auto& s : list)
    {
        all += std::string ("== ") + s.name + "\n";
        all += ticksession::run (s.width, s.height, s.ticks, s.setup);
    }

    // The file is written in binary mode, so the bytes match the in-memory text on every platform.
    if (const char* path = std::getenv ("MORVANE_TICK_SESSION_DUMP"))
        std::ofstream (path, std::ios::binary) << all;

    const auto& first = list.front();
    const auto again = ticksession::run (first.width, first.height, first.ticks, first.setup);
    // The slice of all starts just after the first header line and has again's length, which
    // covers exactly the first session's lines.
    EXPECT_EQ (all.substr (all.find ('\n') + 1, again.size()), again);
}
