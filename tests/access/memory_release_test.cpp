#include "access/memory_release.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace tabellon {
namespace {

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TABELLON_OWN_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TABELLON_OWN_ALLOCATOR 1
#endif

#ifndef TABELLON_OWN_ALLOCATOR
// Resident bytes of this process.
std::size_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * 4096;
}
#endif

// A result's lines are millions of small blocks with other blocks among them; freeing them
// alone leaves the heap as large as it was, giving them back returns it.
TEST(DropLines, BigLinesGoBackToTheSystem) {
#ifdef TABELLON_OWN_ALLOCATOR
    GTEST_SKIP() << "the sanitizer's allocator keeps its own heap";
#else
    std::vector<std::string> lines;
    std::vector<std::unique_ptr<char[]> > survivors;
    for (int i = 0; i < 400000; ++i) {
        lines.emplace_back(200, 'x');
        // Something that stays, now and then, so the freed lines are not at the heap's top only.
        if (i % 1000 == 0) survivors.push_back(std::make_unique<char[]>(64));
    }
    survivors.push_back(std::make_unique<char[]>(64));
    const std::size_t full = ResidentBytes();
    DropLines(lines);
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(lines.capacity(), 0u);
    const std::size_t after = ResidentBytes();
    // Of the 90 MB or so the lines took, most is gone.
    EXPECT_LT(after + (std::size_t{60} << 20), full) << full << " -> " << after;
#endif
}

}  // namespace
}  // namespace tabellon
