#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// Reading and writing preset files, for a user's own presets and for files shared by others.
namespace presetfile
{
// The whole content of `file`, or nothing when it is not a regular file, cannot be read, or
// holds more than `maxBytes`. A FIFO, device, socket or folder is refused as soon as it is
// opened, without waiting for data (the kind is taken from the opened file itself, so it
// cannot change in between), and never more than `maxBytes` + 1 bytes are read.
std::optional<juce::MemoryBlock> readRegularFile (const juce::File& file, size_t maxBytes);

// Replaces `target` with `size` bytes, or leaves it exactly as it was. The bytes go to a new
// file beside the target; every write, the flush to the disk and the close are checked, and
// only then does that file take the target's place, in one rename. On any failure the new
// file is removed again. A folder at `target` is never replaced.
bool replaceWithBytes (const juce::File& target, const void* data, size_t size);

// The file a name typed in the save dialog stands for: the name as typed when it already ends
// in ".xml" (in any case), else the name with ".xml" added. Nothing after a dot is ever
// replaced, so "Take 1.5" and "Take 1.6" remain two presets.
juce::File withPresetExtension (const juce::File& chosen);
} // namespace presetfile
