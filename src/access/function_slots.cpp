#include "access/function_slots.h"

#include <array>
#include <atomic>
#include <mutex>
#include <utility>

#include "access/db_connection.h"
#include "access/float_to_str.h"

namespace tabellon {

namespace {

struct Slot {
    // Written only while no open handle has the slot's address registered; read by whatever
    // thread steps a statement.
    std::atomic<UserDataReader> reader{nullptr};
    // Handles that have the address registered; under slotsMutex.
    int holders = 0;
};

std::array<Slot, kFunctionSlots> slots;
std::mutex slotsMutex;

template <std::size_t Index>
void FloatToStrOfSlot(sqlite3_context* context, int argc, sqlite3_value** argv) {
    const UserDataReader reader = slots[Index].reader.load(std::memory_order_acquire);
    const auto* connection = static_cast<const DbConnection*>(reader(context));
    FloatToStr(*connection, context, argc, argv);
}

template <std::size_t... Index>
constexpr std::array<ScalarFunction, sizeof...(Index)> Addresses(
    std::index_sequence<Index...> /*indices*/) {
    return {&FloatToStrOfSlot<Index>...};
}

constexpr std::array<ScalarFunction, kFunctionSlots> kAddresses =
    Addresses(std::make_index_sequence<kFunctionSlots>());

}  // namespace

ScalarFunction ClaimFloatToStr(UserDataReader reader) {
    if (reader == nullptr) return nullptr;
    const std::lock_guard lock(slotsMutex);
    Slot* free = nullptr;
    for (std::size_t i = 0; i < kFunctionSlots; ++i) {
        Slot& slot = slots[i];
        const UserDataReader bound = slot.reader.load(std::memory_order_relaxed);
        // A library loaded again may come back at the address it had.
        if (bound == reader) {
            ++slot.holders;
            return kAddresses[i];
        }
        if (slot.holders == 0 && free == nullptr) free = &slot;
    }
    if (free == nullptr) return nullptr;
    free->reader.store(reader, std::memory_order_release);
    free->holders = 1;
    return kAddresses[static_cast<std::size_t>(free - slots.data())];
}

void ReleaseFloatToStr(ScalarFunction claimed) {
    const std::lock_guard lock(slotsMutex);
    for (std::size_t i = 0; i < kFunctionSlots; ++i) {
        if (kAddresses[i] == claimed && slots[i].holders > 0) --slots[i].holders;
    }
}

}  // namespace tabellon
