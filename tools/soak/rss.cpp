/*
 * Reads the second number of /proc/self/statm through a stack buffer and converts it from pages to
 * kilobytes.
 */
#include "tools/soak/rss.hpp"

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

long trivelo::soak::residentKilobytes()
{
    int fd = ::open("/proc/self/statm", O_RDONLY);
    if (fd < 0) return -1;
    char text[128];
    ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0) return -1;
    text[n] = '\0';
    // "size resident shared ...", in pages.
    char* end = nullptr;
    // Called only to move `end` past the first number.
    std::strtol(text, &end, 10);
    long pages = std::strtol(end, nullptr, 10);
    return pages * (sysconf(_SC_PAGESIZE) / 1024);
}
