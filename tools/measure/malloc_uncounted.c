/* The allocation counter of the sanitized build, which counts nothing: there the
 * sanitizers own the allocator, and the game with its probe is built only for the sound
 * tests, which read its ticks and underruns. Its probe reports 0 allocations. */
#include "tools/measure/malloc_count.h"

long trivelo_malloc_count(void)
{
    return 0;
}
