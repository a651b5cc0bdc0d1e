#pragma once

#include <atomic>
#include <cstddef>

// Counts heap allocations (operator new and the C allocation functions, which the framework's
// buffers use) made while a ScopedAllocationCount is alive, on the thread that made it. Used
// to prove that the audio path allocates nothing.
namespace alloc_count
{
// False in the ThreadSanitizer build, whose runtime allocates before a counter may run; tests
// skip there. Under AddressSanitizer its allocator reports every allocation to the counter.
bool isAvailable();

std::size_t allocationsSoFar();

class ScopedAllocationCount
{
public:
    ScopedAllocationCount();
    ~ScopedAllocationCount();

    std::size_t count() const { return allocationsSoFar() - start; }

private:
    std::size_t start;
};
} // namespace alloc_count
