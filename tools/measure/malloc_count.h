/* Heap allocations (malloc, calloc, realloc) made by the whole process so far, in the
 * measuring binaries that link malloc_count.c. */
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

long trivelo_malloc_count(void);

#ifdef __cplusplus
}
#endif
