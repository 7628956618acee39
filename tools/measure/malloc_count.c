/* Counts every heap allocation of the process, from any library or thread, for the
 * measuring binaries: the executable's malloc, calloc and realloc take the place of the C
 * library's for every shared library too, and pass on to the C library's own. Never
 * linked into the game, and not built with the sanitizers, whose allocator it would
 * bypass. */
#include "tools/measure/malloc_count.h"

#include <stdatomic.h>
#include <stdlib.h>

extern void* __libc_malloc(size_t size);
extern void* __libc_calloc(size_t count, size_t size);
extern void* __libc_realloc(void* block, size_t size);

static atomic_long allocations;

void* malloc(size_t size)
{
    atomic_fetch_add_explicit(&allocations, 1, memory_order_relaxed);
    return __libc_malloc(size);
}

void* calloc(size_t count, size_t size)
{
    atomic_fetch_add_explicit(&allocations, 1, memory_order_relaxed);
    return __libc_calloc(count, size);
}

void* realloc(void* block, size_t size)
{
    atomic_fetch_add_explicit(&allocations, 1, memory_order_relaxed);
    return __libc_realloc(block, size);
}

long trivelo_malloc_count(void)
{
    return atomic_load_explicit(&allocations, memory_order_relaxed);
}
