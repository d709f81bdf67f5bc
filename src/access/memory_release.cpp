/*
 * After a large drop, asks glibc's allocator to return freed heap to the system; on other
 * platforms nothing is released.
 */
#include "access/memory_release.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tabellon {

void ReleaseFreedMemory(std::size_t droppedBytes) {
    if (droppedBytes < kReleaseThreshold) return;
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void DropLines(std::vector<std::string>& lines) {
    std::size_t bytes = lines.capacity() * sizeof(std::string);
    for (const std::string& line : lines) bytes += line.capacity();
    // Swapping with an empty vector frees the capacity as well, which clear would keep.
    std::vector<std::string>().swap(lines);
    ReleaseFreedMemory(bytes);
}

}  // namespace tabellon
