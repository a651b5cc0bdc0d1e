#pragma once

#include <atomic>
#include <cstddef>

// Counts heap allocations (operator new and the C allocation functions, which the framework's
// buffers use) made while a ScopedAllocationCount is alive, on the thread that made it. Used
// to prove that the audio path allocates nothing. Releases on that thread are counted beside
// them, so a test can tell memory taken and given back from memory kept.
namespace alloc_count
{
// False in the ThreadSanitizer build, whose runtime allocates before a counter may run; tests
// skip there. Under AddressSanitizer its allocator reports every allocation to the counter.
bool isAvailable();

std::size_t allocationsSoFar();
std::size_t releasesSoFar();
long long bytesHeldSoFar();

class ScopedAllocationCount
{
public:
    ScopedAllocationCount();
    ~ScopedAllocationCount();

    std::size_t count() const { return allocationsSoFar() - start; }
    std::size_t released() const { return releasesSoFar() - releaseStart; }
    // Bytes taken less bytes given back: what the counted code kept.
    long long bytesKept() const { return bytesHeldSoFar() - bytesStart; }

private:
    std::size_t start, releaseStart;
    long long bytesStart;
};
} // namespace alloc_count
