#include "access/driver_library.h"

#include <dlfcn.h>

namespace tabellon {
namespace {

// The loader's reason for the last failure, or the fallback when it gives none.
std::string LoaderReason(const std::string& fallback) {
    const char* reason = dlerror();
    return reason != nullptr ? reason : fallback;
}

}  // namespace

bool DriverLibrary::Load(const std::string& path) {
    Release();
    failure_.clear();
    // An empty name would give the program itself, which is no driver.
    if (path.empty()) {
        failure_ = "no driver library named";
        return false;
    }
    dlerror();
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        failure_ = LoaderReason(path + ": cannot be loaded");
        return false;
    }
    for (const EntryPoint& entry : kEntryPoints) {
        dlerror();
        void* address = dlsym(handle_, entry.name);
        if (address == nullptr && entry.required) {
            failure_ = LoaderReason(path + ": undefined symbol: " + entry.name);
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
