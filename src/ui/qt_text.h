#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace tabellon {

// The core speaks UTF-8 std::string; widgets speak QString. Every crossing goes through here.
inline QString ToQt(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string ToStd(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

}  // namespace tabellon
