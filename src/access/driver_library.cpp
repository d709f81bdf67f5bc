#include "access/driver_library.h"

#include <dlfcn.h>

namespace tabellon {

bool DriverLibrary::Load(const std::string& path) {
    Release();
    if (path.empty()) return false;
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) return false;
    for (const EntryPoint& entry : kEntryPoints) {
        void* address = dlsym(handle_, entry.name);
        if (address == nullptr && entry.required) {
            Release();
            return false;
        }
        entry.store(api_, address);
    }
    prepare_ = api_.prepare_v2 != nullptr ? api_.prepare_v2 : api_.prepare;
    return true;
}

void DriverLibrary::Release() {
    if (handle_ != nullptr) dlclose(handle_);
    handle_ = nullptr;
    api_ = EntryPointTable{};
    prepare_ = nullptr;
}

}  // namespace tabellon
