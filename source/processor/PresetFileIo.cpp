#include "PresetFileIo.h"

#include <fcntl.h>
#include <sys/stat.h>

#if JUCE_WINDOWS
 #include <io.h>
#else
 #include <cerrno>
 #include <unistd.h>
#endif

namespace presetfile
{
namespace
{
// The few file calls used here, on descriptors of the C library, which both platforms have.
#if JUCE_WINDOWS
int openToRead (const juce::File& file)
{
    return _wopen (file.getFullPathName().toWideCharPointer(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

bool isRegularFile (int fd, juce::int64& size)
{
    struct _stat64 info {};

    if (_fstat64 (fd, &info) != 0 || (info.st_mode & _S_IFMT) != _S_IFREG)
        return false;

    size = (juce::int64) info.st_size;
    return true;
}

juce::int64 readSome (int fd, void* destination, size_t count)
{
    return _read (fd, destination, (unsigned int) juce::jmin (count, (size_t) 1 << 30));
}

int createNew (const juce::File& file)
{
    return _wopen (file.getFullPathName().toWideCharPointer(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                   _S_IREAD | _S_IWRITE);
}

juce::int64 writeSome (int fd, const void* source, size_t count)
{
    return _write (fd, source, (unsigned int) juce::jmin (count, (size_t) 1 << 30));
}

bool flushToDisk (int fd) { return _commit (fd) == 0; }
bool closeFile (int fd) { return _close (fd) == 0; }

// The framework's replace is the system's own (ReplaceFile), or a move where nothing stands.
bool moveOver (const juce::File& source, const juce::File& target) { return source.replaceFileIn (target); }
void removeFile (const juce::File& file) { _wunlink (file.getFullPathName().toWideCharPointer()); }
#else
int openToRead (const juce::File& file)
{
    // Non-blocking, so that opening a FIFO with no writer returns at once instead of waiting;
    // no controlling terminal from a terminal device.
    return ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

bool isRegularFile (int fd, juce::int64& size)
{
    struct stat info {};

    if (::fstat (fd, &info) != 0 || ! S_ISREG (info.st_mode))
        return false;

    size = (juce::int64) info.st_size;
    return true;
}

juce::int64 readSome (int fd, void* destination, size_t count)
{
    for (;;)
    {
        const auto result = ::read (fd, destination, count);

        if (result >= 0 || errno != EINTR)
            return (juce::int64) result;
    }
}

int createNew (const juce::File& file)
{
    return ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}

juce::int64 writeSome (int fd, const void* source, size_t count)
{
    for (;;)
    {
        const auto result = ::write (fd, source, count);

        if (result >= 0 || errno != EINTR)
            return (juce::int64) result;
    }
}

bool flushToDisk (int fd) { return ::fsync (fd) == 0; }
bool closeFile (int fd) { return ::close (fd) == 0; }

// rename() replaces a file in one step, and refuses to put a file in a folder's place.
bool moveOver (const juce::File& source, const juce::File& target)
{
    return ::rename (source.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0;
}

void removeFile (const juce::File& file) { ::unlink (file.getFullPathName().toRawUTF8()); }
#endif

// A short write is not a failure by itself: the rest is written again, and the write that
// then fails (a full disk, a quota, a file-size limit) reports it.
bool writeAll (int fd, const void* data, size_t size)
{
    for (size_t written = 0; written < size;)
    {
        const auto result = writeSome (fd, juce::addBytesToPointer (data, written), size - written);

        if (result <= 0)
            return false;

        written += (size_t) result;
    }

    return true;
}

// A new, empty file beside `target` that no one else has opened, or -1. Its name has a short
// fixed length, whatever the target's: any name the file system takes for a preset leaves room
// for it.
int createSibling (const juce::File& target, juce::File& sibling)
{
    auto& random = juce::Random::getSystemRandom();

    for (int attempt = 0; attempt < 8; ++attempt)
    {
        sibling = target.getSiblingFile (".mv-" + juce::String::toHexString ((juce::uint32) random.nextInt()).paddedLeft ('0', 8) + ".tmp");
        const auto fd = createNew (sibling);

        if (fd >= 0 || ! sibling.exists())
            return fd;
    }

    return -1;
}
} // namespace

std::optional<juce::MemoryBlock> readRegularFile (const juce::File& file, size_t maxBytes)
{
    const auto fd = openToRead (file);

    if (fd < 0)
        return std::nullopt;

    std::optional<juce::MemoryBlock> content;
    juce::int64 size = 0;

    // The size the system reports is checked first, so that a huge file is refused without a
    // read; the read itself still stops one byte past the bound, for files that grow or
    // report no size.
    if (isRegularFile (fd, size) && size >= 0 && (juce::uint64) size <= maxBytes)
    {
        juce::MemoryBlock block (maxBytes + 1);
        size_t total = 0;
        bool failed = false;

        while (total <= maxBytes)
        {
            const auto result = readSome (fd, juce::addBytesToPointer (block.getData(), total), maxBytes + 1 - total);

            if (result < 0)
                failed = true;

            if (result <= 0)
                break;

            total += (size_t) result;
        }

        if (! failed && total <= maxBytes)
        {
            block.setSize (total);
            content = std::move (block);
        }
    }

    closeFile (fd);
    return content;
}

bool replaceWithBytes (const juce::File& target, const void* data, size_t size)
{
    if (target.isDirectory())
        return false;

    juce::File sibling;
    const auto fd = createSibling (target, sibling);

    if (fd < 0)
        return false;

    auto ok = writeAll (fd, data, size);
    ok = ok && flushToDisk (fd);
    ok = closeFile (fd) && ok;
    ok = ok && moveOver (sibling, target);

    if (! ok)
        removeFile (sibling);

    return ok;
}

juce::File withPresetExtension (const juce::File& chosen)
{
    if (chosen.getFileName().endsWithIgnoreCase (".xml"))
        return chosen;

    return chosen.getSiblingFile (chosen.getFileName() + ".xml");
}
} // namespace presetfile
