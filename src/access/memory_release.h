#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tabellon {

// Dropped results of this size or more give their memory back to the system.
constexpr std::size_t kReleaseThreshold = std::size_t{16} << 20;

// Hands the memory the allocator keeps from freed blocks back to the system, once a result of
// `droppedBytes` has been freed. A big result is millions of small blocks; freeing them leaves
// the allocator's heap as large as it was, so without this the program keeps its peak for good.
// Smaller drops cost nothing, as walking the heap is not free.
void ReleaseFreedMemory(std::size_t droppedBytes);
// Empties the lines, their list's capacity too, and gives the memory back when they were big.
void DropLines(std::vector<std::string>& lines);

}  // namespace tabellon
