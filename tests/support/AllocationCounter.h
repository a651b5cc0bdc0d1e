#pragma once

#include <atomic>
#include <cstddef>

// Counts heap allocations made by the test program while a ScopedAllocationCount is alive,
// on any thread that has opted in. Used to prove that the audio path allocates nothing.
namespace alloc_count
{
// Allocations counted so far on threads where counting is on.
std::size_t allocationsSoFar();

// Turns counting on for the calling thread for its lifetime.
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
