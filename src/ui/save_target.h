#pragma once

#include <functional>
#include <string>

class QWidget;

namespace tabellon {

// Whether a file chosen in a save dialog may be written. The open database (or a link to it)
// is refused through showError, without a question; an existing file is written only when the
// user answers Yes to "Replace" (objectName "replaceQuestion", No by default).
bool MayWriteFile(QWidget* parent, const std::string& path,
                  const std::function<void(const std::string& message)>& showError);

}  // namespace tabellon
