#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

// The allocation tests prove nothing unless the counter sees allocations, in the plain build
// (interposed C functions) and under AddressSanitizer (its allocator's hook) alike.
TEST (AllocationCounter, SeesOperatorNewAndTheCFunctions)
{
    if (! alloc_count::isAvailable())
        GTEST_SKIP() << "no allocation counter in this build";

    alloc_count::ScopedAllocationCount count;

    auto object = std::make_unique<volatile int> (1);
    void* volatile block = std::malloc (64);
    std::free (block);

    EXPECT_GE (count.count(), 2u);
    EXPECT_EQ (*object, 1);
}

// What is given back cancels what was taken, so only memory kept shows.
TEST (AllocationCounter, ReleasesCancelWhatWasTaken)
{
    if (! alloc_count::isAvailable())
        GTEST_SKIP() << "no allocation counter in this build";

    auto kept = std::make_unique<volatile char[]> (1000);
    alloc_count::ScopedAllocationCount count;

    {
        auto object = std::make_unique<volatile int> (1);
        void* volatile block = std::malloc (64);
        block = std::realloc (block, 4096);
        std::free (block);
        EXPECT_EQ (*object, 1);
    }

    EXPECT_EQ (count.count(), count.released());
    EXPECT_EQ (count.bytesKept(), 0);

    kept.reset();
    EXPECT_EQ (count.released(), count.count() + 1);
    EXPECT_LE (count.bytesKept(), -1000);
}
