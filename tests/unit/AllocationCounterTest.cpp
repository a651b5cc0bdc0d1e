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
