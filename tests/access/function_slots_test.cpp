#include "access/function_slots.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <utility>

#include "access_test_support.h"

namespace tabellon {
namespace {

// Readers of libraries that are never loaded: only their addresses count.
template <std::size_t>
void* FakeReader(sqlite3_context* /*context*/) {
    return nullptr;
}

template <std::size_t... Index>
constexpr auto FakeReaders(std::index_sequence<Index...> /*indices*/) {
    return std::array<UserDataReader, sizeof...(Index)>{&FakeReader<Index>...};
}

constexpr auto kReaders = FakeReaders(std::make_index_sequence<kFunctionSlots + 1>());

// Claims one address for each of kFunctionSlots libraries; true when every one got its own.
bool EveryLibraryGetsAnAddress() {
    std::set<ScalarFunction> addresses;
    for (std::size_t i = 0; i < kFunctionSlots; ++i) addresses.insert(ClaimFloatToStr(kReaders[i]));
    for (ScalarFunction address : addresses) ReleaseFloatToStr(address);
    return addresses.size() == kFunctionSlots && !addresses.contains(nullptr);
}

TEST(FunctionSlots, OneAddressPerLibraryHeldUntilItsLastConnectionGivesItBack) {
    EXPECT_EQ(ClaimFloatToStr(nullptr), nullptr);
    std::array<ScalarFunction, kFunctionSlots> claimed{};
    for (std::size_t i = 0; i < kFunctionSlots; ++i) claimed[i] = ClaimFloatToStr(kReaders[i]);
    EXPECT_EQ(std::set(claimed.begin(), claimed.end()).size(), kFunctionSlots);
    // A second connection of a library shares its address.
    EXPECT_EQ(ClaimFloatToStr(kReaders[0]), claimed[0]);
    // One more library has none while all are held: it must not borrow another's.
    EXPECT_EQ(ClaimFloatToStr(kReaders[kFunctionSlots]), nullptr);
    ReleaseFloatToStr(claimed[0]);
    EXPECT_EQ(ClaimFloatToStr(kReaders[kFunctionSlots]), nullptr);
    ReleaseFloatToStr(claimed[0]);
    EXPECT_EQ(ClaimFloatToStr(kReaders[kFunctionSlots]), claimed[0]);
    ReleaseFloatToStr(claimed[0]);
    for (std::size_t i = 1; i < kFunctionSlots; ++i) ReleaseFloatToStr(claimed[i]);
    EXPECT_TRUE(EveryLibraryGetsAnAddress());
}

class FunctionSlotsTest : public testing::ConnectionTest {};

// A connection gives its address back however it goes, so that opening and closing never
// runs out of addresses.
TEST_F(FunctionSlotsTest, ClosingOrDestroyingAConnectionGivesItsAddressBack) {
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed while open" : "closed");
        {
            DbConnection connection;
            connection.SetDriverPath("libsqlite3.so.0");
            connection.SetDatabase(":memory:");
            connection.Open();
            EXPECT_EQ(testing::ValueOf(connection, "select uf_float_to_str(1, 0, 'x')"), "1 x");
            if (!destroy) connection.Close();
        }
        EXPECT_TRUE(EveryLibraryGetsAnAddress());
    }
}

}  // namespace
}  // namespace tabellon
