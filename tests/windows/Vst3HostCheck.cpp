// Loads the Windows build of the plug-in the way a VST3 host does and checks what a host
// relies on: the exported entry points, the factory's description, the buses, the parameter
// list, that audio comes out exactly as it went in, delayed by the reported latency (also while
// bypassed), that the state survives a round trip, and (with --editor) that the editor attaches
// to a window.
//
//   morvane_vst3_host.exe PATH\TO\MOR-VANE.vst3 [--editor]
//
// Prints one line per check and closes with "N passed, M failed"; exits non-zero on failure.

// Every interface identifier the host needs is defined here, in this one translation unit.
#define INIT_CLASS_IID
#include <pluginterfaces/base/funknown.h>
#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/base/smartpointer.h>
#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivsthostapplication.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>
#include <pluginterfaces/vst/ivstprocesscontext.h>
#include <pluginterfaces/vst/vstspeaker.h>
#undef INIT_CLASS_IID

#include <windows.h>
#include <ole2.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

using namespace Steinberg;

namespace
{
//==============================================================================
// Reporting
int passed = 0, failed = 0;

// Counts the result, prints one line, and returns `ok` so callers can gate dependent steps with
// `if (! check (...))`. The flush makes each line appear at once, so the output stays complete up
// to the last finished check even if the process dies in the plug-in.
bool check (bool ok, const std::string& what, const std::string& detail = {})
{
    (ok ? passed : failed)++;
    std::printf ("[%s] %s%s%s\n", ok ? " ok " : "FAIL", what.c_str(), detail.empty() ? "" : ": ", detail.c_str());
    std::fflush (stdout);
    return ok;
}

// Prints a blank line and a heading before each group of checks, flushed like the results.
void section (const char* name)
{
    std::printf ("\n-- %s\n", name);
    std::fflush (stdout);
}

// Wraps a value in double quotes for detail text, so empty or space-padded values stay visible.
std::string quoted (const std::string& s) { return "\"" + s + "\""; }

// Turns a null-terminated UTF-16 string into ASCII for comparison and printing. Characters above
// 127 become '?', and a null pointer gives an empty string.
std::string narrow (const char16* s)
{
    std::string out;
    for (; s != nullptr && *s != 0; ++s)
        out += (*s < 128) ? static_cast<char> (*s) : '?';
    return out;
}

// Converts the UTF-8 path for LoadLibraryW. A buffer of size + 1 is enough, since a UTF-16 string
// never needs more units than the UTF-8 bytes. Passing -1 counts the terminator in n, so n - 1
// characters are kept. A failed conversion returns 0 and leaves an empty string.
std::wstring wide (const std::string& s)
{
    std::wstring out (s.size() + 1, L'\0');
    const int n = MultiByteToWideChar (CP_UTF8, 0, s.c_str(), -1, out.data(), static_cast<int> (out.size()));
    out.resize (n > 0 ? static_cast<size_t> (n - 1) : 0);
    return out;
}

// The VST3 wrapper derives parameter ids from the parameters' string ids with the framework's
// string hash, with the top bit cleared for hosts that reject negative ids.
Vst::ParamID paramIdFor (const char* stringId)
{
    // Unsigned arithmetic wraps modulo 2^32. For "ab": 31 * 97 + 98 = 3105, and the mask leaves
    // that unchanged.
    uint32_t h = 0;
    for (const char* c = stringId; *c != 0; ++c)
        h = 31u * h + static_cast<unsigned char> (*c);
    return h & 0x7fffffffu;
}

//==============================================================================
// Host-side objects. They live on main's stack for the whole session, so reference counts
// only have to be answered, not acted upon.
template <typename Interface>
tresult answerQuery (Interface* self, const TUID iid, void** obj)
{
    // Answers FUnknown and the one interface the object implements, without touching a reference
    // count. Any other id gets null and kNoInterface.
    if (FUnknownPrivate::iidEqual (iid, FUnknown::iid) || FUnknownPrivate::iidEqual (iid, Interface::iid))
    {
        *obj = self;
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

// Supplies the three FUnknown methods for each host object. addRef and release return a constant
// 1, since the objects live on main's stack and are never freed through a count.
#define MORVANE_HOST_OBJECT(Interface)                                                                     \
    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override { return answerQuery<Interface> (this, iid, obj); } \
    uint32 PLUGIN_API addRef() override { return 1; }                                                     \
    uint32 PLUGIN_API release() override { return 1; }

// Names the host to the component and controller when each is initialised.
struct HostApplication : Vst::IHostApplication
{
    MORVANE_HOST_OBJECT (Vst::IHostApplication)

    tresult PLUGIN_API getName (Vst::String128 name) override
    {
        // Copies at most 127 characters, so the terminator's index i stays within the 128 units of
        // String128.
        const char* text = "MOR-VANE Windows test host";
        int i = 0;
        for (; text[i] != 0 && i < 127; ++i)
            name[i] = static_cast<char16> (text[i]);
        name[i] = 0;
        return kResultOk;
    }

    // Component and controller are connected directly below, so no messages are needed.
    tresult PLUGIN_API createInstance (TUID, TUID, void** obj) override
    {
        *obj = nullptr;
        return kResultFalse;
    }
};

// Accepts every edit without acting on it. restartComponent ORs each flag set into restartFlags,
// which the audio checks print after a latency change.
struct ComponentHandler : Vst::IComponentHandler
{
    MORVANE_HOST_OBJECT (Vst::IComponentHandler)

    int32 restartFlags = 0;

    tresult PLUGIN_API beginEdit (Vst::ParamID) override { return kResultOk; }
    tresult PLUGIN_API performEdit (Vst::ParamID, Vst::ParamValue) override { return kResultOk; }
    tresult PLUGIN_API endEdit (Vst::ParamID) override { return kResultOk; }
    tresult PLUGIN_API restartComponent (int32 flags) override
    {
        restartFlags |= flags;
        return kResultOk;
    }
};

// The window side of the editor view: it holds the host window and resizes it when the view asks.
struct PlugFrame : IPlugFrame
{
    MORVANE_HOST_OBJECT (IPlugFrame)

    HWND window = nullptr;
    // Counted on every call, including calls refused for a missing window or size.
    int resizeRequests = 0;

    // AdjustWindowRectEx turns the requested client size into an outer size for the same style the
    // window was created with, so the client area matches the view. The view's own onSize result
    // is returned to it.
    tresult PLUGIN_API resizeView (IPlugView* view, ViewRect* newSize) override
    {
        ++resizeRequests;
        if (window == nullptr || newSize == nullptr)
            return kInvalidArgument;

        RECT r { 0, 0, newSize->getWidth(), newSize->getHeight() };
        AdjustWindowRectEx (&r, WS_OVERLAPPEDWINDOW, FALSE, 0);
        SetWindowPos (window, nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER);
        return view->onSize (newSize);
    }
};

// A growable byte vector with a read/write cursor. It collects what getState writes and feeds
// bytes to setState; a stream built from a vector starts reading at its first byte.
struct MemoryStream : IBStream
{
    MORVANE_HOST_OBJECT (IBStream)

    std::vector<char> data;
    int64 position = 0;

    MemoryStream() = default;
    explicit MemoryStream (std::vector<char> bytes) : data (std::move (bytes)) {}

    tresult PLUGIN_API read (void* buffer, int32 numBytes, int32* numBytesRead) override
    {
        // Reads clamp to what remains, so a cursor at or past the end reads 0 bytes and still
        // returns kResultOk. With 10 bytes, position 8 and a request for 4, two bytes are copied
        // and position becomes 10.
        const auto available = static_cast<int64> (data.size()) - position;
        const auto n = static_cast<int32> (std::max<int64> (0, std::min<int64> (numBytes, available)));
        if (n > 0)
            std::memcpy (buffer, data.data() + position, static_cast<size_t> (n));
        position += n;
        if (numBytesRead != nullptr)
            *numBytesRead = n;
        return kResultOk;
    }

    tresult PLUGIN_API write (void* buffer, int32 numBytes, int32* numBytesWritten) override
    {
        // Writes at the cursor, overwriting or extending. After a seek past the end, the resize
        // zero-fills the gap before the new bytes.
        if (numBytes < 0)
            return kInvalidArgument;
        const auto end = static_cast<size_t> (position + numBytes);
        if (end > data.size())
            data.resize (end);
        std::memcpy (data.data() + position, buffer, static_cast<size_t> (numBytes));
        position += numBytes;
        if (numBytesWritten != nullptr)
            *numBytesWritten = numBytes;
        return kResultOk;
    }

    tresult PLUGIN_API seek (int64 pos, int32 mode, int64* result) override
    {
        // kIBSeekSet leaves pos as given. The other two modes add the cursor or the size.
        // Positions past the end are allowed, while a negative target is refused and leaves the
        // cursor where it was.
        int64 target = pos;
        if (mode == kIBSeekCur)
            target += position;
        else if (mode == kIBSeekEnd)
            target += static_cast<int64> (data.size());
        if (target < 0)
            return kResultFalse;
        position = target;
        if (result != nullptr)
            *result = position;
        return kResultOk;
    }

    tresult PLUGIN_API tell (int64* pos) override
    {
        if (pos == nullptr)
            return kInvalidArgument;
        *pos = position;
        return kResultOk;
    }
};

// The change list handed to every block that carries no parameter changes, so process() always
// gets a list it can read.
struct NoParameterChanges : Vst::IParameterChanges
{
    MORVANE_HOST_OBJECT (Vst::IParameterChanges)

    int32 PLUGIN_API getParameterCount() override { return 0; }
    Vst::IParamValueQueue* PLUGIN_API getParameterData (int32) override { return nullptr; }
    Vst::IParamValueQueue* PLUGIN_API addParameterData (const Vst::ParamID&, int32& index) override
    {
        index = 0;
        return nullptr;
    }
};

// One parameter set to one value at the start of a block, as a host sends a switch such as
// its bypass button.
struct SinglePointQueue : Vst::IParamValueQueue
{
    // Its single point sits at sample offset 0, so the value holds from the block's first sample.
    // addPoint refuses, since this queue only carries input to the plug-in.
    MORVANE_HOST_OBJECT (Vst::IParamValueQueue)

    Vst::ParamID id = 0;
    Vst::ParamValue value = 0.0;

    Vst::ParamID PLUGIN_API getParameterId() override { return id; }
    int32 PLUGIN_API getPointCount() override { return 1; }
    tresult PLUGIN_API getPoint (int32 index, int32& sampleOffset, Vst::ParamValue& pointValue) override
    {
        if (index != 0)
            return kResultFalse;
        sampleOffset = 0;
        pointValue = value;
        return kResultTrue;
    }
    tresult PLUGIN_API addPoint (int32, Vst::ParamValue, int32& index) override
    {
        index = 0;
        return kResultFalse;
    }
};

// A change list holding only that one queue; any index but 0 gets null.
struct SingleParameterChange : Vst::IParameterChanges
{
    MORVANE_HOST_OBJECT (Vst::IParameterChanges)

    SinglePointQueue queue;

    SingleParameterChange (Vst::ParamID id, Vst::ParamValue value)
    {
        queue.id = id;
        queue.value = value;
    }

    int32 PLUGIN_API getParameterCount() override { return 1; }
    Vst::IParamValueQueue* PLUGIN_API getParameterData (int32 index) override { return index == 0 ? &queue : nullptr; }
    Vst::IParamValueQueue* PLUGIN_API addParameterData (const Vst::ParamID&, int32& index) override
    {
        index = 0;
        return nullptr;
    }
};

//==============================================================================
// The plug-in's state: the framework's XML blob ("VC2!", 32-bit little-endian length, the
// XML text, a terminating zero). The VST3 wrapper appends data of its own (the bypass state),
// which is kept as it is.
struct StateBlob
{
    // True only when parseState found the header, a length, a terminating zero and no zero inside
    // the text.
    bool valid = false;
    std::string xml;
    // Every byte after the text's terminating zero, kept so a rebuilt state carries the wrapper's
    // own data unchanged.
    std::vector<char> wrapperData;
    // Why the bytes were refused; printed as a check's detail when valid is false.
    std::string problem;
};

StateBlob parseState (const std::vector<char>& bytes)
{
    StateBlob blob;
    // Nine bytes is the least possible: four marker bytes, four length bytes and the terminating
    // zero of an empty text.
    if (bytes.size() < 9 || std::memcmp (bytes.data(), "VC2!", 4) != 0)
    {
        blob.problem = "no VC2! header";
        return blob;
    }
    uint32_t length = 0;
    // Assembles the length little-endian, with bytes[7] most significant, so 05 00 00 00 gives 5
    // and the zero must sit at index 13.
    for (int i = 3; i >= 0; --i)
        length = (length << 8) | static_cast<unsigned char> (bytes[4 + static_cast<size_t> (i)]);
    const auto end = 8 + static_cast<size_t> (length);
    // `bytes.size() <= end` also covers a length so large that index `end` lies past the data.
    if (bytes.size() <= end || bytes[end] != 0)
    {
        blob.problem = "no terminating zero after " + std::to_string (length) + " bytes of text";
        return blob;
    }
    blob.xml.assign (bytes.data() + 8, length);
    // A zero inside the counted text shows that the length field claims more than the text holds.
    if (blob.xml.find ('\0') != std::string::npos)
    {
        blob.problem = "the length field runs past the text";
        return blob;
    }
    blob.wrapperData.assign (bytes.begin() + static_cast<std::ptrdiff_t> (end + 1), bytes.end());
    blob.valid = true;
    return blob;
}

// The wrapper's own data holds the bypass as the "Bypass" property of a serialised value tree:
// the name and its zero, a size field of one byte saying one byte follows, that byte (1), then
// 2 for on or 3 for off. 1 for on, 0 for off, -1 when it is not there; this is how the host
// knows that a bypass change reached the plug-in itself.
int storedBypass (const std::vector<char>& wrapperData)
{
    // The search includes the name's terminating zero, since sizeof counts it, so only an exact
    // "Bypass" name matches. Only the first match is read.
    static const char name[] = "Bypass";
    const auto at = std::search (wrapperData.begin(), wrapperData.end(), name, name + sizeof (name));
    // Needs the name, its zero and three more bytes. When nothing is found, `at` is end and the
    // distance is 0, so this returns -1.
    if (wrapperData.end() - at < static_cast<std::ptrdiff_t> (sizeof (name) + 3))
        return -1;
    const auto value = at + static_cast<std::ptrdiff_t> (sizeof (name));
    if (value[0] != 1 || value[1] != 1)
        return -1;
    return value[2] == 2 ? 1 : value[2] == 3 ? 0 : -1;
}

std::vector<char> makeState (const std::string& xml, const std::vector<char>& wrapperData)
{
    // Writes the same layout parseState reads: marker, little-endian length, text, zero, then the
    // wrapper's data as given. Rebuilding a state from a parsed one therefore changes only the
    // XML.
    std::vector<char> bytes { 'V', 'C', '2', '!' };
    const auto length = static_cast<uint32_t> (xml.size());
    for (int i = 0; i < 4; ++i)
        bytes.push_back (static_cast<char> ((length >> (8 * i)) & 0xff));
    bytes.insert (bytes.end(), xml.begin(), xml.end());
    bytes.push_back (0);
    bytes.insert (bytes.end(), wrapperData.begin(), wrapperData.end());
    return bytes;
}

std::string attribute (const std::string& element, const std::string& name)
{
    // The leading space keeps "id" from matching the tail of a longer attribute name. A value
    // without a closing quote runs to the end of the element text.
    const auto key = " " + name + "=\"";
    const auto start = element.find (key);
    if (start == std::string::npos)
        return {};
    const auto from = start + key.size();
    return element.substr (from, element.find ('"', from) - from);
}

// PARAM elements in document order, as (id, value) pairs.
std::vector<std::pair<std::string, std::string>> stateParameters (const std::string& xml)
{
    std::vector<std::pair<std::string, std::string>> result;
    // The space after PARAM keeps the PARAMETERS root from matching. Each search resumes one
    // character after the last hit.
    for (auto pos = xml.find ("<PARAM "); pos != std::string::npos; pos = xml.find ("<PARAM ", pos + 1))
    {
        // The element's text up to, but not including, its first '>'.
        const auto element = xml.substr (pos, xml.find ('>', pos) - pos);
        result.emplace_back (attribute (element, "id"), attribute (element, "value"));
    }
    return result;
}

std::string withParameterValue (const std::string& xml, const std::string& id, const std::string& value)
{
    // Matches only a PARAM whose first attribute is the given id. For id "latencySamples" and
    // value "1000", `value="X"` in that element becomes `value="1000"` and everything else is
    // copied.
    const auto idPos = xml.find ("<PARAM id=\"" + id + "\"");
    if (idPos == std::string::npos)
        return {};
    const auto key = std::string (" value=\"");
    const auto valuePos = xml.find (key, idPos);
    const auto end = xml.find ('"', valuePos + key.size());
    // The value attribute must lie before the element's first '>', or it belongs to a later
    // element. An empty string tells the caller that the edit failed.
    if (valuePos == std::string::npos || valuePos > xml.find ('>', idPos))
        return {};
    return xml.substr (0, valuePos + key.size()) + value + xml.substr (end);
}

bool sameValues (const std::vector<std::pair<std::string, std::string>>& a,
                 const std::vector<std::pair<std::string, std::string>>& b, std::string& difference)
{
    if (a.size() != b.size())
    {
        difference = std::to_string (a.size()) + " vs " + std::to_string (b.size()) + " parameters";
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i)
    {
        // Ids must match in order, and values are compared as numbers, so "1000" and "1000.0"
        // count as equal. A text that does not parse reads as 0.
        if (a[i].first != b[i].first || std::strtod (a[i].second.c_str(), nullptr) != std::strtod (b[i].second.c_str(), nullptr))
        {
            difference = a[i].first + "=" + a[i].second + " came back as " + b[i].first + "=" + b[i].second;
            return false;
        }
    }
    return true;
}

//==============================================================================
// Audio: a deterministic two-channel signal pushed through in blocks of uneven sizes, so the
// delay line is crossed at many different offsets.
struct Session
{
    // The component, its audio-processor interface and the controller. The first two are one
    // object reached through two interfaces; main fills all three.
    IPtr<Vst::IComponent> component;
    IPtr<Vst::IAudioProcessor> processor;
    IPtr<Vst::IEditController> controller;
    NoParameterChanges noChanges;
    // Reused for every block; only the fields set in processBlock change.
    Vst::ProcessContext context {};
    // The running sample count that becomes each block's project time.
    int64 samplesProcessed = 0;

    static constexpr double sampleRate = 44100.0;
    static constexpr int32 maxBlock = 512;

    // Runs one stereo block of 32-bit samples through process(). The caller owns the buffers, and
    // the const_cast only fits the SDK's non-const field. Returns true only for kResultOk.
    bool processBlock (float* const* in, float* const* out, int32 numSamples, Vst::IParameterChanges* changes = nullptr)
    {
        Vst::AudioBusBuffers inputBus, outputBus;
        inputBus.numChannels = 2;
        inputBus.channelBuffers32 = const_cast<float**> (in);
        outputBus.numChannels = 2;
        outputBus.channelBuffers32 = const_cast<float**> (out);

        // Each block reports playback at the sample position reached so far, so the plug-in sees a
        // transport that runs forward without gaps.
        context.state = Vst::ProcessContext::kPlaying;
        context.sampleRate = sampleRate;
        context.projectTimeSamples = samplesProcessed;

        Vst::ProcessData data;
        data.processMode = Vst::kRealtime;
        data.symbolicSampleSize = Vst::kSample32;
        data.numSamples = numSamples;
        data.numInputs = 1;
        data.numOutputs = 1;
        data.inputs = &inputBus;
        data.outputs = &outputBus;
        // Falls back to the empty list, so inputParameterChanges is never null.
        data.inputParameterChanges = changes != nullptr ? changes : &noChanges;
        data.processContext = &context;

        // Advanced before process() is called, so project time moves on even after a failed block.
        samplesProcessed += numSamples;
        return processor->process (data) == kResultOk;
    }

    // Runs `total` samples through and compares the output with the input delayed by
    // `latency` samples, sample for sample and bit for bit. `changesFor` may hand parameter
    // changes to a block, by the block's index.
    bool checkDelay (int latency, int total, std::string& detail,
                     const std::function<Vst::IParameterChanges* (int block)>& changesFor = {})
    {
        std::vector<float> input[2], output[2];
        // A linear congruential sequence with a fixed seed gives the same input on every run. Both
        // channels draw from one sequence, so they differ, and a swapped channel shows up.
        uint32_t seed = 0x2545f491u;
        for (auto& channel : input)
        {
            channel.resize (static_cast<size_t> (total));
            for (auto& s : channel)
            {
                seed = seed * 1664525u + 1013904223u;
                // The top 24 bits of the seed, shifted to [-2^23, 2^23) and divided by 2^24, give
                // samples in [-0.5, 0.5) that a float holds exactly, which keeps a bit-for-bit
                // comparison meaningful.
                s = static_cast<float> (static_cast<int32_t> (seed >> 8) - (1 << 23)) / static_cast<float> (1 << 24);
            }
        }
        output[0].assign (static_cast<size_t> (total), 0.0f);
        output[1].assign (static_cast<size_t> (total), 0.0f);

        // One cycle of eight sizes covers 1960 samples, so block boundaries fall at shifting
        // offsets against the delay.
        static const int32 blockSizes[] = { maxBlock, 1, 37, 256, 500, 13, maxBlock, 129 };
        int position = 0;
        for (int i = 0; position < total; ++i)
        {
            // The last block is cut to the samples that remain.
            const int32 n = std::min<int32> (blockSizes[i % 8], total - position);
            // The wrapper may process in place or not; give it separate buffers like most hosts.
            std::vector<float> inL (input[0].begin() + position, input[0].begin() + position + n);
            std::vector<float> inR (input[1].begin() + position, input[1].begin() + position + n);
            // Output buffers start at 1.0, so a sample the plug-in never writes fails the
            // comparison instead of passing as silence.
            std::vector<float> outL (static_cast<size_t> (n), 1.0f), outR (static_cast<size_t> (n), 1.0f);
            float* in[] = { inL.data(), inR.data() };
            float* out[] = { outL.data(), outR.data() };
            if (! processBlock (in, out, n, changesFor ? changesFor (i) : nullptr))
            {
                detail = "process() failed at sample " + std::to_string (position);
                return false;
            }
            std::copy (outL.begin(), outL.end(), output[0].begin() + position);
            std::copy (outR.begin(), outR.end(), output[1].begin() + position);
            position += n;
        }

        for (int ch = 0; ch < 2; ++ch)
        {
            for (int n = 0; n < total; ++n)
            {
                // For the first `latency` samples the delayed input has not arrived, so silence is
                // expected; after that, sample n must equal input n - latency.
                const float expected = n >= latency ? input[ch][static_cast<size_t> (n - latency)] : 0.0f;
                const float actual = output[ch][static_cast<size_t> (n)];
                // Compares the bit patterns, so -0.0 against 0.0 or a NaN counts as a mismatch.
                // Only the first mismatch is reported.
                if (std::memcmp (&expected, &actual, sizeof (float)) != 0)
                {
                    char text[160];
                    std::snprintf (text, sizeof (text), "channel %d, sample %d: expected %.9g, got %.9g", ch, n,
                                   static_cast<double> (expected), static_cast<double> (actual));
                    detail = text;
                    return false;
                }
            }
        }
        return true;
    }

    bool start()
    {
        // Activates and then starts processing. The second call is skipped when activation fails.
        return component->setActive (true) == kResultOk && processor->setProcessing (true) == kResultOk;
    }

    void stop()
    {
        // Undoes start() in reverse order; results are ignored.
        processor->setProcessing (false);
        component->setActive (false);
    }
};

// Collects whatever getState wrote, even when it fails; the caller checks `result` to tell the
// cases apart.
std::vector<char> componentState (Vst::IComponent& component, tresult& result)
{
    MemoryStream stream;
    result = component.getState (&stream);
    return stream.data;
}

// Each round drains the thread's queue and then sleeps 10 ms, so `rounds` also gives timers and
// paint messages about that much time to fire.
void pumpMessages (int rounds)
{
    for (int i = 0; i < rounds; ++i)
    {
        MSG msg;
        while (PeekMessageW (&msg, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage (&msg);
            DispatchMessageW (&msg);
        }
        Sleep (10);
    }
}

// The class ids found in the factory; `found` is true only when both an audio effect and a
// controller class were listed.
struct ClassIds
{
    TUID component {}, controller {};
    bool found = false;
};

//==============================================================================
ClassIds checkFactory (IPluginFactory& factory)
{
    section ("factory");
    ClassIds ids;

    PFactoryInfo info {};
    check (factory.getFactoryInfo (&info) == kResultOk, "getFactoryInfo");
    check (std::string (info.vendor) == "Tandrel Audio", "factory vendor", quoted (info.vendor));

    // The second factory interface is needed for the per-class category, subcategories and version
    // checked below; without it no class ids are gathered.
    FUnknownPtr<IPluginFactory2> factory2 (&factory);
    if (! check (factory2 != nullptr, "the factory implements IPluginFactory2"))
        return ids;

    bool haveComponent = false, haveController = false;
    const int32 count = factory.countClasses();
    for (int32 i = 0; i < count; ++i)
    {
        PClassInfo2 c {};
        if (! check (factory2->getClassInfo2 (i, &c) == kResultOk, "getClassInfo2 " + std::to_string (i)))
            continue;

        const std::string category = c.category;
        // Only these two categories are copied to ClassIds; a later class of the same category
        // overwrites an earlier one.
        const bool isComponent = category == kVstAudioEffectClass;
        const bool isController = category == kVstComponentControllerClass;
        const std::string label = "class " + std::to_string (i) + " (" + category + ")";

        check (std::string (c.name) == "MOR-VANE", label + " name", quoted (c.name));
        check (std::string (c.vendor) == "Tandrel Audio", label + " vendor", quoted (c.vendor));
        check (std::string (c.version) == "1.51", label + " version", quoted (c.version));

        if (isComponent || isController)
        {
            check (std::string (c.subCategories) == "Fx|Analyzer", label + " subcategories", quoted (c.subCategories));
            // The class ids carry the maker and product codes in their last eight bytes.
            check (std::memcmp (c.cid + 8, "TNDRMRVN", 8) == 0, label + " id ends in TNDR MRVN");
            std::memcpy (isComponent ? ids.component : ids.controller, c.cid, sizeof (TUID));
            (isComponent ? haveComponent : haveController) = true;
        }
        else
        {
            // Any class of another category must carry no subcategories.
            check (std::string (c.subCategories).empty(), label + " has no subcategories", quoted (c.subCategories));
        }
    }

    check (haveComponent, "the factory lists an audio effect class");
    check (haveController, "the factory lists a controller class");
    // The instance checks in main run only when both ids were found.
    ids.found = haveComponent && haveController;
    return ids;
}

void checkBuses (Session& s)
{
    section ("buses");
    using namespace Vst;

    check (s.component->getBusCount (kAudio, kInput) == 1, "one audio input bus");
    check (s.component->getBusCount (kAudio, kOutput) == 1, "one audio output bus");
    check (s.component->getBusCount (kEvent, kInput) == 0, "no event input bus");
    check (s.component->getBusCount (kEvent, kOutput) == 0, "no event output bus");

    const std::pair<BusDirection, const char*> buses[] = { { kInput, "Input" }, { kOutput, "Output" } };
    for (const auto& [direction, name] : buses)
    {
        BusInfo info {};
        if (! check (s.component->getBusInfo (kAudio, direction, 0, info) == kResultOk, std::string (name) + " bus info"))
            continue;
        check (narrow (info.name) == name, std::string (name) + " bus name", quoted (narrow (info.name)));
        check (info.channelCount == 2, std::string (name) + " bus is stereo", std::to_string (info.channelCount) + " channels");
        check (info.busType == kMain, std::string (name) + " bus is the main bus");
        check ((info.flags & BusInfo::kDefaultActive) != 0, std::string (name) + " bus is active by default");

        SpeakerArrangement arrangement = 0;
        check (s.processor->getBusArrangement (direction, 0, arrangement) == kResultOk && arrangement == SpeakerArr::kStereo,
               std::string (name) + " bus arrangement is stereo");
    }

    SpeakerArrangement mono = SpeakerArr::kMono, stereo = SpeakerArr::kStereo;
    // `!= kResultTrue` counts an error as a refusal as well as kResultFalse.
    check (s.processor->setBusArrangements (&mono, 1, &mono, 1) != kResultTrue, "a mono layout is refused");
    // Stereo is set last, so the processing checks that follow run on the stereo layout whatever
    // the mono call did.
    check (s.processor->setBusArrangements (&stereo, 1, &stereo, 1) == kResultTrue, "the stereo layout is accepted");
    check (s.processor->canProcessSampleSize (kSample32) == kResultTrue, "32-bit samples are supported");
}

void checkParameters (Session& s, Vst::ParamID& latencyId, Vst::ParamID& bypassId)
{
    section ("parameters");
    using namespace Vst;

    const int32 count = s.controller->getParameterCount();
    // 67 is the plug-in's 66 parameters plus the bypass parameter the wrapper adds.
    check (count == 67, "66 parameters plus bypass", std::to_string (count));

    std::set<ParamID> ids;
    int bypassIndex = -1, unnamed = 0, outOfRange = 0;
    std::map<int32, ParameterInfo> infos;
    for (int32 i = 0; i < count; ++i)
    {
        ParameterInfo info {};
        if (s.controller->getParameterInfo (i, info) != kResultOk)
        {
            check (false, "parameter info " + std::to_string (i));
            continue;
        }
        infos[i] = info;
        ids.insert (info.id);
        // If several parameters carry the bypass flag, the last one is kept.
        if ((info.flags & ParameterInfo::kIsBypass) != 0)
            bypassIndex = i;
        if (narrow (info.title).empty())
            ++unnamed;
        const auto value = s.controller->getParamNormalized (info.id);
        // Written as negated ranges so a NaN counts as out of range.
        if (! (value >= 0.0 && value <= 1.0) || ! (info.defaultNormalizedValue >= 0.0 && info.defaultNormalizedValue <= 1.0))
            ++outOfRange;
    }
    check (static_cast<int32> (ids.size()) == count, "parameter ids are unique");
    check (bypassIndex == count - 1, "the bypass parameter comes last", "index " + std::to_string (bypassIndex));
    // When no parameter has the bypass flag, bypassIndex is -1, nothing is found, and bypassId
    // keeps kNoParamId, which makes checkBypass stop at its first check.
    if (infos.count (bypassIndex) != 0)
        bypassId = infos[bypassIndex].id;
    check (unnamed == 0, "every parameter has a title", std::to_string (unnamed) + " without");
    check (outOfRange == 0, "values and defaults are normalised", std::to_string (outOfRange) + " outside 0..1");

    // The order is the layout's: "oscWindow" first, "latencySamples" eighteenth,
    // "showRMS_TextValues" last before the bypass.
    const std::pair<int32, const char*> anchors[] = { { 0, "oscWindow" }, { 17, "latencySamples" }, { 65, "showRMS_TextValues" } };
    // Each anchor compares the parameter id at that index with the hash of its string id, and
    // prints the title found there when the check fails.
    for (const auto& [index, stringId] : anchors)
        check (infos.count (index) != 0 && infos[index].id == paramIdFor (stringId),
               std::string ("parameter ") + std::to_string (index + 1) + " is " + quoted (stringId),
               infos.count (index) != 0 ? quoted (narrow (infos[index].title)) : std::string {});

    // Computed from the string id rather than read from index 17, so later checks can still find
    // the latency when the order is off.
    latencyId = paramIdFor ("latencySamples");
    if (infos.count (17) != 0)
    {
        const auto& latency = infos[17];
        check (narrow (latency.title) == "Latency Samples", "latency parameter title", quoted (narrow (latency.title)));
        check (latency.defaultNormalizedValue == 1.0, "latency parameter defaults to its maximum");
        String128 text {};
        // Asks the controller to format the normalised value 1000/16384, which must read as 1000
        // samples; the restored-latency check below uses the same scaling.
        const bool shown = s.controller->getParamStringByValue (latency.id, 1000.0 / 16384.0, text) == kResultOk;
        check (shown && narrow (text) == "1000", "latency parameter shows its value in samples", quoted (narrow (text)));
    }
}

// The wrapper closes its state with private data, its 64-bit length and "JUCEPrivateData". A
// project damaged there must neither crash the plug-in nor lose its settings: each restore
// either brings the saved settings back or leaves the plug-in as it was, and a good state
// still restores afterwards.
void checkDamagedTrailers (Session& s, const std::vector<char>& original, const std::vector<char>& other)
{
    section ("state with a damaged private-data trailer");
    // The trailer's last 15 bytes are the identifier, and the 8 bytes before them hold the stored
    // length.
    constexpr size_t identifierSize = 15, lengthSize = 8;
    const auto size = static_cast<uint64_t> (original.size());
    if (! check (original.size() > 64 && std::memcmp (original.data() + original.size() - identifierSize, "JUCEPrivateData", identifierSize) == 0,
                 "the state ends in the wrapper's private-data trailer"))
        return;

    const auto savedParams = stateParameters (parseState (original).xml);
    const auto otherParams = stateParameters (parseState (other).xml);
    tresult result = kResultFalse;
    int problems = 0;
    std::string firstProblem;

    // The plug-in is first set to the other state's settings, then handed the damaged one.
    // Afterwards its state must parse and hold either the saved values (restored) or the other
    // values (kept); anything else is a problem. Only the first problem is kept for the report.
    const auto tryState = [&] (const std::vector<char>& damaged, const std::string& what)
    {
        MemoryStream before (other);
        s.component->setState (&before);
        MemoryStream restore (damaged);
        s.component->setState (&restore);
        const auto back = parseState (componentState (*s.component, result));
        std::string difference;
        const auto params = back.valid ? stateParameters (back.xml) : decltype (savedParams) {};
        if (! back.valid || ! (sameValues (savedParams, params, difference) || sameValues (otherParams, params, difference)))
        {
            if (problems++ == 0)
                firstProblem = what + ": " + (back.valid ? difference : back.problem);
        }
    };

    // Copies the original and overwrites the 8 bytes before the identifier with `length`,
    // little-endian.
    const auto withLength = [&] (uint64_t length)
    {
        auto bytes = original;
        for (size_t i = 0; i < lengthSize; ++i)
            bytes[bytes.size() - identifierSize - lengthSize + i] = static_cast<char> ((length >> (8 * i)) & 0xff);
        return bytes;
    };

    // For a 1000-byte state this is 1000 - 15 - 16 = 969. The cases bracket it with one more, the
    // whole blob size, and values near the top of the 64-bit range.
    const auto largestThatFits = size - identifierSize - 2 * lengthSize;
    const std::pair<const char*, uint64_t> lengths[] = {
        { "length 0", 0 }, { "the largest length that fits", largestThatFits }, { "one more than fits", largestThatFits + 1 },
        { "the blob size", size }, { "2^63", uint64_t (1) << 63 }, { "2^64 - 1", ~uint64_t (0) },
    };
    for (const auto& [name, length] : lengths)
        tryState (withLength (length), name);
    check (problems == 0, "stored private-data lengths from 0 to 2^64 - 1", firstProblem);

    // A fixed seed makes the 300 rounds the same on every run, so a failing round can be repeated.
    std::mt19937 random (20261213u);
    for (int round = 0; round < 300; ++round)
    {
        auto bytes = original;
        // Each round flips one to four bytes among the last 40, which covers the identifier, the
        // length field and 17 bytes before them. XOR with a value from 1 to 255 changes every byte
        // it touches.
        const int flips = 1 + static_cast<int> (random() % 4);
        for (int f = 0; f < flips; ++f)
            bytes[bytes.size() - 40 + random() % 40] ^= static_cast<char> (1 + random() % 255);
        tryState (bytes, "round " + std::to_string (round));
    }
    check (problems == 0, "300 random damages to the last 40 bytes", firstProblem);

    // After all the damaged restores, the original must still load and read back with its saved
    // values.
    MemoryStream good (original);
    check (s.component->setState (&good) == kResultOk, "a good state still restores");
    std::string difference;
    const auto back = parseState (componentState (*s.component, result));
    check (back.valid && sameValues (savedParams, stateParameters (back.xml), difference), "and reads back unchanged", difference);
}

// Crafted project states: an entity that refers to itself, or elements nested thousands deep,
// would make an XML parser that recurses run off the end of the host's stack. Each must be
// refused, with the settings kept.
void checkHostileStates (Session& s, const std::vector<char>& original)
{
    section ("crafted states");
    const auto blob = parseState (original);
    const auto savedParams = stateParameters (blob.xml);

    // 30000 nested elements inside the root, each closed again, so the text is well-formed and its
    // only problem is depth.
    std::string nested = "<PARAMETERS>";
    for (int i = 0; i < 30000; ++i)
        nested += "<a>";
    for (int i = 0; i < 30000; ++i)
        nested += "</a>";
    nested += "</PARAMETERS>";

    const std::pair<const char*, std::string> states[] = {
        { "an entity that refers to itself",
          "<?xml version=\"1.0\"?><!DOCTYPE PARAMETERS [<!ENTITY a \"&a;\">]>"
          "<PARAMETERS><PARAM id=\"minFreq\" value=\"&a;\"/></PARAMETERS>" },
        { "elements nested 30000 deep", nested },
    };

    for (const auto& [what, xml] : states)
    {
        // Wrapped with the original wrapper data, so only the XML differs from a good state.
        MemoryStream restore (makeState (xml, blob.wrapperData));
        // The result of setState is not checked; what counts is that the settings read back
        // afterwards are the saved ones.
        s.component->setState (&restore);
        tresult result = kResultFalse;
        const auto back = parseState (componentState (*s.component, result));
        std::string difference;
        check (back.valid && sameValues (savedParams, stateParameters (back.xml), difference),
               std::string ("a state with ") + what + " is refused and the settings stay", back.valid ? difference : back.problem);
    }
}

void checkAudioAndState (Session& s, ComponentHandler& handler, Vst::ParamID latencyId)
{
    section ("audio at the default latency");
    // Realtime processing of 32-bit samples at 44100 Hz with blocks of up to 512 samples, matching
    // what processBlock sends.
    Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, Session::maxBlock, Session::sampleRate };
    check (s.processor->setupProcessing (setup) == kResultOk, "setupProcessing 44100 Hz, 512 samples");
    check (s.component->activateBus (Vst::kAudio, Vst::kInput, 0, true) == kResultOk
               && s.component->activateBus (Vst::kAudio, Vst::kOutput, 0, true) == kResultOk,
           "buses activated");
    check (s.start(), "setActive and setProcessing");

    const auto defaultLatency = static_cast<int> (s.processor->getLatencySamples());
    check (defaultLatency == 16384, "reported latency is the default 16384 samples", std::to_string (defaultLatency));

    std::string detail;
    // The extra 3000 samples past the latency make sure real signal, not just leading silence, is
    // compared.
    check (s.checkDelay (defaultLatency, defaultLatency + 3000, detail), "output is the input delayed by the reported latency", detail);

    section ("state");
    tresult result = kResultFalse;
    const auto original = componentState (*s.component, result);
    check (result == kResultOk, "getState");
    const auto blob = parseState (original);
    check (blob.valid, "state is the framework's XML blob", blob.problem);
    // Framework versions differ in whether the text starts with an XML declaration; the
    // root element is what a restore looks at.
    auto root = blob.xml;
    if (root.rfind ("<?xml", 0) == 0)
    {
        std::printf ("     (the state text starts with an XML declaration)\n");
        // Drops everything up to and including "?>", then any leading spaces, so the root check
        // sees the first element.
        root = root.substr (std::min (root.size(), root.find ("?>") + 2));
        root.erase (0, root.find_first_not_of (' '));
    }
    check (root.rfind ("<PARAMETERS", 0) == 0, "state root is PARAMETERS", root.substr (0, 40));
    check (blob.xml.find ('\n') == std::string::npos, "state XML is on one line");
    const auto params = stateParameters (blob.xml);
    // One PARAM for each of the 66 parameters; the bypass is not among them.
    check (params.size() == 66, "state holds one PARAM per parameter", std::to_string (params.size()));

    // Changing the latency through a restored state is what a host's project load does.
    const auto changed = withParameterValue (blob.xml, "latencySamples", "1000");
    // Processing is stopped before returning, so the checks that follow start from an inactive
    // component.
    if (! check (! changed.empty(), "state carries latencySamples"))
    {
        s.stop();
        return;
    }

    MemoryStream restore (makeState (changed, blob.wrapperData));
    check (s.component->setState (&restore) == kResultOk, "setState on the component");
    // A second stream, because restoring the component left the first one's cursor at its end.
    MemoryStream restoreController (makeState (changed, blob.wrapperData));
    // Its result is not checked; the controller's normalised latency below shows whether the
    // values arrived.
    s.controller->setComponentState (&restoreController);

    const auto reread = parseState (componentState (*s.component, result));
    std::string difference;
    check (reread.valid && sameValues (stateParameters (changed), stateParameters (reread.xml), difference),
           "the restored state reads back unchanged", difference);
    const auto normalised = s.controller->getParamNormalized (latencyId);
    // 1000 / 16384 is about 0.061; the detail prints the value converted back to samples.
    check (std::fabs (normalised - 1000.0 / 16384.0) < 1e-6, "the controller shows the restored latency",
           std::to_string (normalised * 16384.0));

    section ("audio at a restored latency");
    // Deactivated and reactivated, so the restored latency is the one reported and used.
    s.stop();
    check (s.start(), "reactivated");
    const auto restoredLatency = static_cast<int> (s.processor->getLatencySamples());
    check (restoredLatency == 1000, "reported latency follows the restored parameter", std::to_string (restoredLatency));
    // 6000 samples leave 5000 after the 1000-sample delay to compare.
    check (s.checkDelay (restoredLatency, 6000, detail), "output is the input delayed by 1000 samples", detail);
    std::printf ("     (restartComponent flags seen: 0x%x)\n", static_cast<unsigned> (handler.restartFlags));

    // Restores the original state, since the damaged-trailer checks take it as the saved settings
    // and the changed state, with its latency of 1000, as the other one.
    MemoryStream back (original);
    check (s.component->setState (&back) == kResultOk, "the original state restores");
    checkDamagedTrailers (s, original, makeState (changed, blob.wrapperData));
    checkHostileStates (s, original);
    s.stop();
}

// A host's bypass button reaches a VST3 plug-in as its kIsBypass parameter, in the parameter
// changes of the next block. Bypassed, the plug-in must still delay by the latency it reports,
// which the host keeps compensating for, and switching back and forth must leave one delayed
// copy of the input: no gap, no repeat, no jump.
void checkBypass (Session& s, Vst::ParamID bypassId)
{
    section ("audio while bypassed");
    if (! check (bypassId != Vst::kNoParamId, "the bypass parameter is known"))
        return;

    // Two ready-made change lists holding one point at the block's start: bypass on (1.0) and
    // bypass off (0.0).
    SingleParameterChange on (bypassId, 1.0), off (bypassId, 0.0);
    // Reads the bypass back from the wrapper's part of a fresh component state: 1 on, 0 off, -1
    // not found.
    const auto bypassHeld = [&]
    {
        tresult result = kResultFalse;
        return storedBypass (parseState (componentState (*s.component, result)).wrapperData);
    };

    check (s.start(), "setActive and setProcessing");
    const auto latency = static_cast<int> (s.processor->getLatencySamples());
    check (latency == 16384, "reported latency is the default 16384 samples", std::to_string (latency));

    std::string detail;
    check (s.checkDelay (latency, latency + 3000, detail,
                         [&] (int block) -> Vst::IParameterChanges* { return block == 0 ? &on : nullptr; }),
           "bypassed from the first block, the output is the input delayed by the reported latency", detail);
    check (bypassHeld() == 1, "the plug-in holds the bypass on");
    const auto bypassedLatency = static_cast<int> (s.processor->getLatencySamples());
    check (bypassedLatency == latency, "the reported latency stays while bypassed", std::to_string (bypassedLatency));

    s.stop();
    check (s.start(), "reactivated");
    // Blocks 0, 4, 8 and so on switch bypass on; blocks 2, 6, 10 and so on switch it off; odd
    // blocks carry no change. The total of 2 * 16384 + 5000 samples crosses the delay line many
    // times.
    check (s.checkDelay (latency, 2 * latency + 5000, detail,
                         [&] (int block) -> Vst::IParameterChanges*
                         {
                             if (block % 2 != 0)
                                 return nullptr;
                             return (block / 2) % 2 == 0 ? &on : &off;
                         }),
           "bypass switched every two blocks, the output is one delayed copy of the input", detail);

    // Off again, so that whatever runs next hears the plug-in as it was.
    float silence[1] {}, outL[1] {}, outR[1] {};
    float* in[] = { silence, silence };
    float* out[] = { outL, outR };
    // A one-sample block of silence whose only purpose is to carry the bypass-off change.
    s.processBlock (in, out, 1, &off);
    check (bypassHeld() == 0, "the plug-in takes the bypass off again");
    s.stop();
}

//==============================================================================
LRESULT CALLBACK hostWindowProc (HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The host window does nothing of its own; every message gets the default handling.
    return DefWindowProcW (hwnd, message, wParam, lParam);
}

constexpr COLORREF untouched = RGB (255, 0, 255);

// Repaints the host window and its children now (the host window first: it does not clip its
// children, so it erases their area too) and counts, on a 15 x 15 grid over the given area,
// the pixels that are not the host window's own colour.
int foreignPixels (HWND window, int width, int height)
{
    // RDW_UPDATENOW makes the paint happen before the pixels are read rather than later from the
    // queue.
    RedrawWindow (window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    HDC dc = GetDC (window);
    int count = 0;
    // Samples at width * x / 16 and height * y / 16 for x and y from 1 to 15, 225 points that
    // avoid the edges. At width 800 the columns fall at 50, 100 and so on up to 750.
    for (int y = 1; y < 16; ++y)
        for (int x = 1; x < 16; ++x)
            if (GetPixel (dc, width * x / 16, height * y / 16) != untouched)
                ++count;
    ReleaseDC (window, dc);
    return count;
}

void checkEditor (Session& s, PlugFrame& frame)
{
    section ("editor");

    // `owned` takes over the reference createView returns, so releasing the pointer later destroys
    // the view.
    IPtr<IPlugView> view = owned (s.controller->createView (Vst::ViewType::kEditor));
    if (! check (view != nullptr, "createView(\"editor\")"))
        return;
    check (view->isPlatformTypeSupported (kPlatformTypeHWND) == kResultTrue, "HWND views are supported");

    ViewRect size;
    const bool sized = view->getSize (&size) == kResultOk;
    check (sized && size.getWidth() > 0 && size.getHeight() > 0, "the view reports a size",
           std::to_string (size.getWidth()) + " x " + std::to_string (size.getHeight()));

    WNDCLASSW wc {};
    wc.lpfnWndProc = hostWindowProc;
    wc.hInstance = GetModuleHandleW (nullptr);
    wc.lpszClassName = L"MORVANEHostWindow";
    // A colour the plug-in never paints, to tell its pixels from the host window's.
    wc.hbrBackground = CreateSolidBrush (untouched);
    RegisterClassW (&wc);

    // Sizes the outer window so its client area equals the size the view reports.
    RECT r { 0, 0, size.getWidth(), size.getHeight() };
    AdjustWindowRectEx (&r, WS_OVERLAPPEDWINDOW, FALSE, 0);
    HWND window = CreateWindowExW (0, wc.lpszClassName, L"MOR-VANE", WS_OVERLAPPEDWINDOW, 40, 40, r.right - r.left,
                                   r.bottom - r.top, nullptr, nullptr, wc.hInstance, nullptr);
    if (! check (window != nullptr, "host window created"))
        return;
    ShowWindow (window, SW_SHOWNORMAL);
    frame.window = window;
    // Lets the new window show and paint its background before the first pixel count.
    pumpMessages (3);
    // Shows that the pixel test below can tell the plug-in's drawing from an empty window.
    const int before = foreignPixels (window, size.getWidth(), size.getHeight());
    check (before == 0, "before attaching, the window shows only the host's colour", std::to_string (before) + " other pixels");

    // The frame is set before attaching, so resize requests during attachment reach PlugFrame and
    // resize the host window.
    check (view->setFrame (&frame) == kResultOk, "setFrame");
    if (check (view->attached (window, kPlatformTypeHWND) == kResultOk, "attached to the host window"))
    {
        // Audio keeps flowing while the editor is open, as in a host; the editor's timer and
        // painting run from the message loop in between.
        const float silence[Session::maxBlock] {};
        std::vector<float> l (Session::maxBlock), r2 (Session::maxBlock);
        // 60 blocks of 512 samples, about 0.7 s of audio at 44100 Hz. Each block is followed by at
        // least 10 ms of message handling.
        for (int block = 0; block < 60; ++block)
        {
            std::vector<float> inL (silence, silence + Session::maxBlock), inR (inL);
            for (int i = 0; i < Session::maxBlock; ++i)
                inL[static_cast<size_t> (i)] = inR[static_cast<size_t> (i)] =
                    0.5f * static_cast<float> (std::sin (2.0 * 3.14159265358979 * 1000.0 * (block * Session::maxBlock + i) / Session::sampleRate));
            float* in[] = { inL.data(), inR.data() };
            float* out[] = { l.data(), r2.data() };
            s.processBlock (in, out, Session::maxBlock);
            pumpMessages (1);
        }
        UpdateWindow (window);
        pumpMessages (5);

        HWND child = GetWindow (window, GW_CHILD);
        check (child != nullptr, "the editor created a child window");
        if (child != nullptr)
        {
            check (IsWindowVisible (child) != FALSE, "the editor window is visible");
            RECT client {};
            GetClientRect (child, &client);
            ViewRect now;
            view->getSize (&now);
            // Compared with the view's size as it stands now, which a resize during attachment may
            // have changed.
            check (client.right == now.getWidth() && client.bottom == now.getHeight(), "the editor window has the view's size",
                   std::to_string (client.right) + " x " + std::to_string (client.bottom));

            // Counts over the child's client size, read through the host window's device context,
            // where the child is drawn.
            const int painted = foreignPixels (window, client.right, client.bottom);
            check (painted > 0, "the editor paints its window", std::to_string (painted) + " of 225 sampled pixels");
        }

        check (view->removed() == kResultOk, "removed from the host window");
        pumpMessages (3);
        check (GetWindow (window, GW_CHILD) == nullptr, "the editor's window is gone after removal");
    }
    // Teardown order: the view drops its frame, the view is released, and only then is the window
    // destroyed. Clearing frame.window makes any late resize request return kInvalidArgument.
    view->setFrame (nullptr);
    view = nullptr;
    DestroyWindow (window);
    frame.window = nullptr;
    pumpMessages (3);
}

} // namespace

//==============================================================================
int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: %s PATH\\TO\\MOR-VANE.vst3 [--editor]\n", argv[0]);
        // A missing path exits with 2, apart from the 1 used for failed checks.
        return 2;
    }
    const std::string path = argv[1];
    // The editor flag is recognised only as the second argument.
    const bool withEditor = argc > 2 && std::string (argv[2]) == "--editor";

    // OLE is initialised on this thread before the plug-in is loaded and uninitialised after it is
    // freed.
    OleInitialize (nullptr);

    section ("library");
    HMODULE library = LoadLibraryW (wide (path).c_str());
    // Read right after the call, before anything else can change the thread's last error.
    const auto loadError = GetLastError();
    if (! check (library != nullptr, "LoadLibrary " + path, library != nullptr ? std::string {} : "error " + std::to_string (loadError)))
        return 1;

    using BoolFunction = bool (*)();
    using FactoryFunction = IPluginFactory* (PLUGIN_API*)();
    // The cast passes through void* because the export's address is converted to the expected
    // function type.
    auto initDll = reinterpret_cast<BoolFunction> (reinterpret_cast<void*> (GetProcAddress (library, "InitDll")));
    auto exitDll = reinterpret_cast<BoolFunction> (reinterpret_cast<void*> (GetProcAddress (library, "ExitDll")));
    auto getFactory = reinterpret_cast<FactoryFunction> (reinterpret_cast<void*> (GetProcAddress (library, "GetPluginFactory")));
    check (initDll != nullptr, "exports InitDll");
    check (exitDll != nullptr, "exports ExitDll");
    // Without all three entry points the library cannot be driven or unloaded as a host would, so
    // the run stops here.
    if (! check (getFactory != nullptr, "exports GetPluginFactory") || initDll == nullptr || exitDll == nullptr)
        return 1;
    check (initDll(), "InitDll returns true");

    {
        // The scope keeps every plug-in reference inside it, so all of them are released before
        // ExitDll and FreeLibrary.
        IPtr<IPluginFactory> factory = owned (getFactory());
        if (check (factory != nullptr, "GetPluginFactory returns a factory"))
        {
            const auto ids = checkFactory (*factory);
            // Declared after the factory and before the session, so the session's plug-in
            // references are destroyed before these host objects.
            HostApplication host;
            ComponentHandler handler;
            PlugFrame frame;
            Session s;

            section ("instance");
            if (ids.found)
            {
                Vst::IComponent* component = nullptr;
                // The result is not checked; a null component fails the next check.
                factory->createInstance (ids.component, Vst::IComponent::iid, reinterpret_cast<void**> (&component));
                s.component = owned (component);
            }

            if (check (s.component != nullptr, "component created")
                && check (s.component->initialize (&host) == kResultOk, "component initialised"))
            {
                TUID controllerId {};
                check (s.component->getControllerClassId (controllerId) == kResultOk
                           && std::memcmp (controllerId, ids.controller, sizeof (TUID)) == 0,
                       "the component names the factory's controller class");

                // Queries the component for the audio-processor interface; a null result skips
                // everything that needs the controller.
                s.processor = FUnknownPtr<Vst::IAudioProcessor> (s.component);
                check (s.processor != nullptr, "the component is an IAudioProcessor");

                Vst::IEditController* controller = nullptr;
                factory->createInstance (ids.controller, Vst::IEditController::iid, reinterpret_cast<void**> (&controller));
                s.controller = owned (controller);

                if (check (s.controller != nullptr, "controller created")
                    && check (s.controller->initialize (&host) == kResultOk, "controller initialised") && s.processor != nullptr)
                {
                    // Each side is connected to the other, since a host connects both directions.
                    FUnknownPtr<Vst::IConnectionPoint> componentPoint (s.component), controllerPoint (s.controller);
                    check (componentPoint != nullptr && controllerPoint != nullptr
                               && componentPoint->connect (controllerPoint) == kResultOk
                               && controllerPoint->connect (componentPoint) == kResultOk,
                           "component and controller connected");
                    check (s.controller->setComponentHandler (&handler) == kResultOk, "setComponentHandler");

                    // Hosts hand the component's state to the controller after creating both.
                    // (The framework's controller takes the values and then answers with the
                    // SDK base class's "not implemented", so only the effect is checked, below.)
                    tresult result = kResultFalse;
                    MemoryStream initial (componentState (*s.component, result));
                    check (result == kResultOk, "the component hands out its state");
                    s.controller->setComponentState (&initial);

                    // bypassId starts as kNoParamId so checkBypass refuses to run when
                    // checkParameters finds no bypass parameter.
                    Vst::ParamID latencyId = 0, bypassId = Vst::kNoParamId;
                    // Order matters: checkParameters supplies the ids the audio and bypass checks
                    // use, and each audio check activates and stops processing itself.
                    checkBuses (s);
                    checkParameters (s, latencyId, bypassId);
                    checkAudioAndState (s, handler, latencyId);
                    checkBypass (s, bypassId);

                    if (withEditor)
                    {
                        check (s.start(), "processing again for the editor");
                        checkEditor (s, frame);
                        s.stop();
                    }

                    section ("shutdown");
                    // Disconnected in both directions before the controller is terminated.
                    if (componentPoint != nullptr && controllerPoint != nullptr)
                    {
                        componentPoint->disconnect (controllerPoint);
                        controllerPoint->disconnect (componentPoint);
                    }
                    // The controller is terminated before the component, and the component is
                    // terminated even when the controller was never set up.
                    check (s.controller->terminate() == kResultOk, "controller terminated");
                }
                check (s.component->terminate() == kResultOk, "component terminated");
            }
            // Released explicitly inside the factory's scope, so nothing of the plug-in is held
            // when ExitDll runs.
            s.processor = nullptr;
            s.controller = nullptr;
            s.component = nullptr;
        }
    }

    // ExitDll runs only after every interface has been released.
    check (exitDll(), "ExitDll returns true");
    check (FreeLibrary (library) != FALSE, "FreeLibrary");
    OleUninitialize();

    std::printf ("\n%d passed, %d failed\n", passed, failed);
    // A run with any failed check exits with 1.
    return failed == 0 ? 0 : 1;
}
