#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <ostream>
#include <vector>

// Preset and state texts as a damaged or crafted file could hold them, shared by the tests
// that hand them to the processor directly and those that hand them to the built plug-in
// through a host.
namespace hostile
{
enum class Outcome
{
    refusedBySize,  // over the bound before anything is parsed
    refusedByGate,  // refused by the XML gate
    restored        // parsed and restored, reduced to the plug-in's own entries
};

struct Text
{
    const char* name;
    Outcome outcome;
    std::function<juce::String()> make;
};

inline void PrintTo (const Text& text, std::ostream* os) { *os << text.name; }

// Built as bytes and turned into a text once: appending to a text one piece at a time looks
// for its end on every append.
inline juce::String repeated (const juce::String& piece, int times)
{
    juce::MemoryOutputStream out;

    for (int i = 0; i < times; ++i)
        out << piece;

    return out.toUTF8();
}

inline juce::String manyAttributes (int count)
{
    juce::MemoryOutputStream out;

    for (int i = 0; i < count; ++i)
        out << " a" << i << "=\"1\"";

    return out.toUTF8();
}

inline juce::String nested (const juce::String& root, int levels)
{
    return "<" + root + ">" + repeated ("<a>", levels) + repeated ("</a>", levels) + "<PARAM id=\"minFreq\" value=\"400\"/></"
           + root + ">";
}

// A full set of the entries a restore reads, with a minimum frequency to tell the sets apart.
inline juce::String parameterSet (double minFreq)
{
    return "<PARAM id=\"minFreq\" value=\"" + juce::String (minFreq) + "\"/><PARAM id=\"maxFreq\" value=\"9000\"/>"
           + "<PARAM id=\"bufferSpeed\" value=\"20\"/><PARAM id=\"guiWidthState\" value=\"1200\"/>";
}

inline juce::String junk (size_t size)
{
    juce::MemoryBlock bytes (size);
    juce::Random (20).fillBitsRandomly (bytes.getData(), bytes.getSize());
    return juce::String::createStringFromData (bytes.getData(), (int) bytes.getSize());
}

// The minimum frequency that a row which is restored leaves behind.
constexpr float restoredMinFreq = 400.0f;

inline const std::vector<Text>& texts()
{
    static const std::vector<Text> rows {
        { "SelfReferencingEntity", Outcome::refusedByGate,
          [] {
              return juce::String ("<?xml version=\"1.0\"?><!DOCTYPE PARAMETERS [<!ENTITY a \"&a;\">]>"
                                   "<PARAMETERS><PARAM id=\"minFreq\" value=\"&a;\"/></PARAMETERS>");
          } },
        { "MutuallyReferencingEntities", Outcome::refusedByGate,
          [] {
              return juce::String ("<?xml version=\"1.0\"?><!DOCTYPE PARAMETERS [<!ENTITY a \"&b;\"><!ENTITY b \"&a;\">]>"
                                   "<PARAMETERS><PARAM id=\"minFreq\" value=\"&a;\"/></PARAMETERS>");
          } },
        { "EntityBlowUp", Outcome::refusedByGate,
          [] {
              return "<!DOCTYPE PARAMETERS [<!ENTITY e \"" + repeated ("x", 100000) + "\">]><PARAMETERS><PARAM id=\"minFreq\" value=\""
                     + repeated ("&e;", 400) + "\"/></PARAMETERS>";
          } },
        { "HundredThousandUnclosedElements", Outcome::refusedBySize, [] { return repeated ("<a>", 100000); } },
        { "DeepNestingInsideTheRoot", Outcome::refusedByGate, [] { return nested ("PARAMETERS", 20000); } },
        { "TwoThousandNestedLevels", Outcome::refusedByGate, [] { return nested ("PARAMETERS", 2000); } },
        { "HundredThousandRootAttributes", Outcome::refusedBySize,
          [] { return "<PARAMETERS" + manyAttributes (100000) + ">" + parameterSet (restoredMinFreq) + "</PARAMETERS>"; } },
        { "TwoThousandDuplicatedParameterSets", Outcome::refusedBySize,
          [] { return "<PARAMETERS>" + repeated (parameterSet (100.0), 2000) + parameterSet (restoredMinFreq) + "</PARAMETERS>"; } },
        // Under the size bound: read, and cut down to one entry per parameter, the last one.
        { "DuplicatedParameterSetsUnderTheBound", Outcome::restored,
          [] { return "<PARAMETERS>" + repeated (parameterSet (100.0), 500) + parameterSet (restoredMinFreq) + "</PARAMETERS>"; } },
        { "ForeignElementsAndAttributesUnderTheBound", Outcome::restored,
          [] {
              return "<PARAMETERS" + manyAttributes (5000) + ">" + repeated ("<EXTRA note=\"kept nowhere\"><MORE/></EXTRA>", 2000)
                     + "<PARAM id=\"minFreq\" value=\"400\" colour=\"red\" size=\"" + repeated ("9", 1000) + "\"/></PARAMETERS>";
          } },
        { "TenMegabyteAttribute", Outcome::refusedBySize,
          [] { return "<PARAMETERS><PARAM id=\"minFreq\" value=\"400\" x=\"" + repeated ("y", 10 * 1024 * 1024) + "\"/></PARAMETERS>"; } },
        { "BinaryJunk", Outcome::refusedByGate, [] { return junk (4096); } },
    };

    return rows;
}

// The framework's binary state form around a text: "VC2!", the text's length, the text, a zero.
inline juce::MemoryBlock stateBlob (const juce::String& text)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.write ("VC2!", 4);
    out.writeInt ((int) text.getNumBytesAsUTF8());
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    out.writeByte (0);
    return block;
}

// Runs `work` on a thread with the given stack, as a host's own worker thread would, and
// waits for it while `wait` keeps the calling thread's messages going (or just waits).
inline void runOnThreadWithStack (size_t stackBytes, std::function<void()> work,
                                  const std::function<void (const std::function<bool()>& finished)>& wait = {})
{
    struct Worker : juce::Thread
    {
        Worker (size_t stack, std::function<void()> w) : juce::Thread ("hostile restore", stack), work (std::move (w)) {}
        void run() override
        {
            work();
            finished = true;
        }
        std::function<void()> work;
        std::atomic<bool> finished { false };
    };

    Worker worker (stackBytes, std::move (work));
    worker.startThread();

    if (wait)
        wait ([&worker] { return worker.finished.load(); });

    worker.stopThread (-1);
}
} // namespace hostile
