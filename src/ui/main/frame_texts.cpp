/*
 * Builds the main window's title and the status-bar line shown after an export, passing names
 * through ShownText.
 */
#include "ui/main/frame_texts.h"

#include <QStatusBar>
#include <filesystem>

#include "text/text_util.h"
#include "ui/shown_text.h"

namespace tabellon {
namespace {

constexpr const char* kProgramTitle = "SQLite 3";
constexpr int kExportMessageMilliseconds = 15000;

}  // namespace

QString FrameTitle(const std::string& databasePath) {
    const QString program = QString::fromLatin1(kProgramTitle);
    // A blank or whitespace-only path gives just "SQLite 3". A path whose file-name part is empty,
    // such as one ending in "/", is shown whole instead of its name.
    if (TrimText(databasePath).empty()) return program;
    const std::string name = std::filesystem::path(databasePath).filename().string();
    return ShownText(name.empty() ? databasePath : name) + QStringLiteral(" - ") + program;
}

void ShowExportDone(QStatusBar& bar, const std::string& path) {
    bar.showMessage(QStringLiteral(" Metadata exported to ") + ShownText(path),
                    kExportMessageMilliseconds);
}

}  // namespace tabellon
