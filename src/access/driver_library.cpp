#include "access/driver_library.h"

#include <dlfcn.h>

#include <cstring>

namespace tabellon {

bool DriverLibrary::Load(const std::string& path) {
    Release();
    if (path.empty()) return false;
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) return false;
    void* addresses[kEntryPointCount];
    for (int i = 0; i < kEntryPointCount; ++i) {
        addresses[i] = dlsym(handle_, kEntryPointNames[i]);
        if (addresses[i] == nullptr) {
            Release();
            return false;
        }
    }
    // The table is laid out as one pointer per entry point, in lookup order.
    std::memcpy(static_cast<void*>(&api_), addresses, sizeof(api_));
    prepare_ = reinterpret_cast<PrepareFunction>(dlsym(handle_, "sqlite3_prepare_v2"));
    if (prepare_ == nullptr) prepare_ = api_.prepare;
    return true;
}

void DriverLibrary::Release() {
    if (handle_ != nullptr) dlclose(handle_);
    handle_ = nullptr;
    api_ = EntryPointTable{};
    prepare_ = nullptr;
}

}  // namespace tabellon
