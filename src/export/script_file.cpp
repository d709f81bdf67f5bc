/*
 * Buffers script entries in memory and hands them to the replacement file in pieces of about 256
 * KiB; Commit writes the rest and puts the file in place.
 */
#include "export/script_file.h"

#include "text/text_util.h"
#include "services/files/file_replace.h"

namespace tabellon {

namespace {

constexpr std::size_t kPieceBytes = 256 << 10;

}  // namespace

ScriptFile::ScriptFile(const std::string& path) : file_(std::make_unique<ReplacementFile>(path)) {
    // Leaves room for the entry that takes the buffer past the piece size before it is written.
    bytes_.reserve(kPieceBytes + kPieceBytes / 4);
}

ScriptFile::~ScriptFile() = default;

void ScriptFile::Add(std::string entry) {
    // Statements stored with LF or CR inside get the file's one line end too.
    if (entry.find_first_of("\r\n") != std::string::npos) {
        // CR LF becomes LF first so that the pair is not doubled: "a\r\nb\rc" ends as
        // "a\r\nb\r\nc".
        ReplaceAll(entry, "\r\n", "\n");
        ReplaceAll(entry, "\r", "\n");
        ReplaceAll(entry, "\n", "\r\n");
    }
    bytes_.append(entry).append("\r\n");
    if (bytes_.size() >= kPieceBytes) {
        file_->Write(bytes_);
        bytes_.clear();
    }
}

void ScriptFile::Commit() {
    file_->Write(bytes_);
    bytes_.clear();
    file_->Commit();
}

void WriteScript(const std::string& path, const std::vector<std::string>& script) {
    ScriptFile file(path);
    for (const std::string& entry : script) file.Add(entry);
    file.Commit();
}

}  // namespace tabellon
