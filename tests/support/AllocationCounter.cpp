/*
 * Counts heap allocations and releases into process-wide atomic counters, but only on threads
 * inside a ScopedAllocationCount, marked by a thread-local depth. The compile-time choice is
 * between two backends. Under AddressSanitizer, hooks are installed at static initialisation.
 * Otherwise malloc and its relatives are replaced by wrappers around glibc's __libc_ functions.
 * Setting MORVANE_COUNT_ALLOCATIONS to 0 removes both, and isAvailable then reports false. A scope
 * snapshots the counters when it starts and reports the differences. Because the counters are
 * shared, allocations on any other thread that is counting at the same time are included.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <malloc.h>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
 #define MORVANE_ALLOCATIONS_FROM_SANITIZER 1
#elif defined(__has_feature)
 #if __has_feature(address_sanitizer)
  #define MORVANE_ALLOCATIONS_FROM_SANITIZER 1
 #endif
#endif

#ifndef MORVANE_COUNT_ALLOCATIONS
 #define MORVANE_COUNT_ALLOCATIONS 1
#endif

namespace
{
std::atomic<std::size_t> allocations { 0 }, releases { 0 };
std::atomic<long long> bytesHeld { 0 };
// Nested scopes on one thread stack up, so counting stops only when the outermost scope ends.
thread_local int countingDepth = 0;

inline void noteAllocation (std::size_t bytes = 0)
{
    if (countingDepth > 0)
    {
        allocations.fetch_add (1, std::memory_order_relaxed);
        // Signed on purpose: releasing blocks inside a scope that were taken before it drives the
        // total below its starting value.
        bytesHeld.fetch_add ((long long) bytes, std::memory_order_relaxed);
    }
}

inline void noteRelease (std::size_t bytes)
{
    if (countingDepth > 0)
    {
        releases.fetch_add (1, std::memory_order_relaxed);
        bytesHeld.fetch_sub ((long long) bytes, std::memory_order_relaxed);
    }
}
} // namespace

namespace alloc_count
{
bool isAvailable() { return MORVANE_COUNT_ALLOCATIONS != 0; }
std::size_t allocationsSoFar() { return allocations.load (std::memory_order_relaxed); }
std::size_t releasesSoFar() { return releases.load (std::memory_order_relaxed); }
long long bytesHeldSoFar() { return bytesHeld.load (std::memory_order_relaxed); }

ScopedAllocationCount::ScopedAllocationCount()
    : start (allocationsSoFar()), releaseStart (releasesSoFar()), bytesStart (bytesHeldSoFar())
{
    ++countingDepth;
}

ScopedAllocationCount::~ScopedAllocationCount() { --countingDepth; }
} // namespace alloc_count

#if MORVANE_COUNT_ALLOCATIONS && defined(MORVANE_ALLOCATIONS_FROM_SANITIZER)
// AddressSanitizer's allocator must not be replaced; it tells a hook of every allocation it
// makes, operator new and the C functions alike.
extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*) (const volatile void*, std::size_t),
                                                         void (*) (const volatile void*));
extern "C" std::size_t __sanitizer_get_allocated_size (const volatile void*);

namespace
{
void onSanitizerAllocation (const volatile void*, std::size_t size) { noteAllocation (size); }
// The release hook receives only a pointer, so the block's size is looked up from the sanitizer.
void onSanitizerRelease (const volatile void* p) { noteRelease (__sanitizer_get_allocated_size (p)); }

// The hook is installed during this file's static initialisation; the result is kept only so that
// the call runs.
[[maybe_unused]] const bool sanitizerHooksInstalled = __sanitizer_install_malloc_and_free_hooks (onSanitizerAllocation,
                                                                                onSanitizerRelease) != 0;
} // namespace

#elif MORVANE_COUNT_ALLOCATIONS
// The C allocation functions are interposed through glibc's own entry points, so that
// allocations the framework makes with malloc or calloc are seen too. Sizes are the usable
// sizes of the blocks, alike on both sides, so memory given back cancels what was taken.
extern "C"
{
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);
void* __libc_memalign (std::size_t, std::size_t);
void __libc_free (void*);

void* malloc (std::size_t size)
{
    void* p = __libc_malloc (size);
    noteAllocation (malloc_usable_size (p));
    return p;
}

void* calloc (std::size_t count, std::size_t size)
{
    void* p = __libc_calloc (count, size);
    noteAllocation (malloc_usable_size (p));
    return p;
}

void* realloc (void* p, std::size_t size)
{
    // A realloc counts as one release of the old block and one allocation of the new, even when
    // the block stays in place. For example, growing a block with a usable size of 24 to one of 40
    // leaves bytesHeld 16 higher.
    if (p != nullptr)
        noteRelease (malloc_usable_size (p));

    void* moved = __libc_realloc (p, size);
    noteAllocation (malloc_usable_size (moved));
    return moved;
}

void free (void* p)
{
    if (p != nullptr)
        noteRelease (malloc_usable_size (p));

    __libc_free (p);
}

void* aligned_alloc (std::size_t alignment, std::size_t size)
{
    // aligned_alloc is served by memalign, so its blocks are counted the same way.
    void* p = __libc_memalign (alignment, size);
    noteAllocation (malloc_usable_size (p));
    return p;
}

void* memalign (std::size_t alignment, std::size_t size)
{
    void* p = __libc_memalign (alignment, size);
    noteAllocation (malloc_usable_size (p));
    return p;
}

int posix_memalign (void** result, std::size_t alignment, std::size_t size)
{
    // Alignments that are not a power of two, or smaller than a pointer, are refused. For example,
    // 8 passes, while 12 and 4 fail on a 64-bit system. The error numbers are written out because
    // errno.h is not included.
    if (alignment < sizeof (void*) || (alignment & (alignment - 1)) != 0)
        return 22; // EINVAL

    void* p = __libc_memalign (alignment, size);

    if (p == nullptr)
        return 12; // ENOMEM

    noteAllocation (malloc_usable_size (p));
    *result = p;
    return 0;
}
}
#endif
