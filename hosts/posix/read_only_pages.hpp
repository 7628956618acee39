// Giving back the pages of bytes that are read straight from the binary (cmake/embed.cmake
// builds the fonts and the music into it) and that nothing writes: once read they stay
// counted against the game, though the kernel can read them in again from its cache when
// they are next needed. Shared by the native hosts (the desktop's fonts, the sound's
// encoded fragments); the page has no such pages to give.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

namespace trivelo {

inline std::size_t pageSize()
{
    static const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return page;
}

// Only the whole pages within [begin, end): those at either end may hold other bytes too.
inline void forgetReadOnlyPages(std::uintptr_t begin, std::uintptr_t end)
{
    const std::uintptr_t page = pageSize();
    const std::uintptr_t first = (begin + page - 1) / page * page, last = end / page * page;
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
}

} // namespace trivelo
