#include "services/keeping/closed_windows.h"

#include "access/file_util.h"
#include "services/files/file_replace.h"

namespace tabellon {

bool ClosedWindows::Store(const std::vector<KeptWindow>& windows) {
    try {
        ReplaceFileContents(path_, EncodeKeptWindows(windows));
        problems_.Succeeded();
        return true;
    } catch (const FileWriteError& error) {
        problems_.Failed(error.what());
        return false;
    }
}

void ClosedWindows::Push(const KeptWindow& window) {
    std::vector<KeptWindow> windows = DecodeKeptWindows(ReadFileBytes(path_));
    windows.push_back(window);
    if (windows.size() > kKept) {
        windows.erase(windows.begin(), windows.end() - static_cast<std::ptrdiff_t>(kKept));
    }
    Store(windows);
}

std::optional<KeptWindow> ClosedWindows::Pop() {
    std::vector<KeptWindow> windows = DecodeKeptWindows(ReadFileBytes(path_));
    if (windows.empty()) return std::nullopt;
    KeptWindow newest = std::move(windows.back());
    windows.pop_back();
    // A list that cannot be shortened would hand out the same window again and again; the
    // window is still reopened, the failure has been told.
    Store(windows);
    return newest;
}

std::size_t ClosedWindows::Count() const {
    return DecodeKeptWindows(ReadFileBytes(path_)).size();
}

}  // namespace tabellon
