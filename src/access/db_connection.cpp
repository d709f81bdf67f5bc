#include "access/db_connection.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <iostream>
#include <system_error>

#include "access/connection_safety.h"
#include "access/db_inline_sql.h"
#include "access/db_key.h"
#include "access/db_pragma.h"
#include "access/db_statement.h"
#include "access/errors.h"
#include "access/file_util.h"
#include "access/function_slots.h"
#include "access/open_database_files.h"
#include "text/text_util.h"

namespace tabellon {

namespace {

bool IsMemoryDatabase(const std::string& name) {
    return AsciiEqualNoCase(name, ":memory:");
}

std::string CurrentFolder() {
    std::string folder(4096, '\0');
    while (getcwd(folder.data(), folder.size()) == nullptr) {
        // Only a buffer too small is worth another try; a working folder that has been
        // deleted (ENOENT) or cannot be read stays so.
        if (errno != ERANGE || folder.size() >= (std::size_t{1} << 20)) {
            throw DbAccessError("The working folder cannot be determined: " +
                                std::generic_category().message(errno));
        }
        folder.resize(folder.size() * 2);
    }
    folder.resize(folder.find('\0'));
    return folder;
}

std::atomic<bool> loaderMessages{false};

void DebugOut(const std::string& line) {
    if (loaderMessages.load()) std::cerr << line << '\n';
}

// The first line is the same for every load failure, so that a missing driver reads alike
// wherever it is shown; the library's path and the loader's reason follow, the reason without
// the path it usually repeats.
std::string LoadFailureMessage(const std::string& path, const std::string& reason) {
    const std::string prefix = path + ": ";
    const std::string shortReason =
        reason.starts_with(prefix) ? reason.substr(prefix.size()) : reason;
    return "Could not load SQLite library\r\nDriver library: " + path + "\r\n" + shortReason;
}

}  // namespace

void SetLoaderMessages(bool on) {
    loaderMessages.store(on);
}

DbConnection::~DbConnection() {
    connected_ = false;
    PragmaSettings = nullptr;
    InlineSQL = nullptr;
    RemoveOpenDatabase(this);
    // An owner that forgot to close would otherwise leave the file open and locked.
    if (handle_ != nullptr && library_.Loaded()) Api().close(handle_);
    ReleaseOwnFunctions();
}

void DbConnection::SetDatabase(std::string_view value) {
    database_ = TrimText(value);
}

const std::string& DbConnection::DefaultExt() {
    if (defaultExt_.empty()) defaultExt_ = ".sqb";
    return defaultExt_;
}

const std::string& DbConnection::DriverPath() {
    if (driverPath_.empty()) driverPath_ = "libsqlite3.so.0";
    return driverPath_;
}

void DbConnection::SetConnected(bool value) {
    if (value) {
        if (!connected_) Connect();
    } else {
        Disconnect();
    }
}

bool DbConnection::LoadLibs() {
    DebugOut("loading sqlite lib");
    DebugOut(driverPath_);
    return library_.Load(driverPath_);
}

std::string DbConnection::ComposePath() {
    if (!DefaultDir.empty()) {
        if (DefaultDir.back() != '/') DefaultDir += '/';
        return DefaultDir + database_;
    }
    if (database_.find('/') != std::string::npos) return database_;
    return CurrentFolder() + "/" + database_;
}

void DbConnection::Connect() {
    if (database_.empty()) throw DbAccessError("Missing database property");
    // The engine knows the in-memory name in lower case only; any other spelling would make a
    // file of that name in the current folder. Such a database needs no folder at all.
    const bool inMemory = IsMemoryDatabase(database_);
    const std::string path = inMemory ? ":memory:" : ComposePath();
    if (MustExist && !inMemory && !FileExists(path)) {
        throw EDatabaseError("Database " + path + " does not exist");
    }
    if (!library_.Loaded() && !LoadLibs()) {
        connected_ = false;
        // The version of an engine loaded before must not stand beside a driver that failed.
        version_.clear();
        throw DbAccessError(LoadFailureMessage(driverPath_, library_.Failure()));
    }
    connected_ = true;
    version_ = Api().libversion();
    if (BeforeConnect) BeforeConnect(*this);
    if (ReadOnly && Api().open_v2 == nullptr) {
        Disconnect();
        throw EDatabaseError(kNoReadOnlyOpen);
    }
    if (OpenHandle(path) != kSqliteOk || handle_ == nullptr) {
        const std::string message = EngineMessage();
        Disconnect();
        throw EDatabaseError(message);
    }
    if (!inMemory) AddOpenDatabase(this, path);
    // Before anything of the file or of a user's text runs.
    SwitchOffUnsafeFeatures(*this);
    ApplyEncryptionKey(*this);
    ExecStatements("PRAGMA full_column_names=off");
    ExecStatements("PRAGMA short_column_names=off");
    RejectForeignFile();
    if (AfterConnect) AfterConnect(*this);
    if (PragmaSettings != nullptr) ExecPragma();
}

int DbConnection::OpenHandle(const std::string& path) {
    const std::lock_guard lock(handleMutex_);
    handle_ = nullptr;
    if (!ReadOnly) return Api().open(path.c_str(), &handle_);
    if (ReadOnlyShelf(path)) {
        return Api().open_v2(ImmutableUri(path).c_str(), &handle_,
                             kSqliteOpenReadOnly | kSqliteOpenUri, nullptr);
    }
    return Api().open_v2(path.c_str(), &handle_, kSqliteOpenReadOnly, nullptr);
}

void DbConnection::Disconnect() {
    if (!connected_) return;
    if (library_.Loaded()) {
        DebugOut("freeing sqlite dll");
        if (BeforeDisconnect) BeforeDisconnect(*this);
        const std::lock_guard lock(handleMutex_);
        Api().close(handle_);
        handle_ = nullptr;
        ReleaseOwnFunctions();
        library_.Release();
        if (AfterDisconnect) AfterDisconnect(*this);
    }
    RemoveOpenDatabase(this);
    connected_ = false;
}

void DbConnection::Open() {
    SetConnected(true);
    if (!library_.Loaded()) {
        SetConnected(false);
        return;
    }
    RegisterOwnFunctions();
    if (ExecuteInlineSQL && InlineSQL != nullptr) {
        BeginTransaction("");
        ExecStatements(InlineSQL->SQLText());
        Commit();
    }
}

void DbConnection::Close() {
    SetConnected(false);
}

// Each handle's functions read this connection, whichever thread steps the statement.
void DbConnection::RegisterOwnFunctions() {
    if (floatToStr_ == nullptr) floatToStr_ = ClaimFloatToStr(Api().user_data);
    if (floatToStr_ == nullptr) return;
    Api().create_function(handle_, "uf_float_to_str", 3, kSqliteUtf8, this, floatToStr_, nullptr,
                          nullptr);
}

// Only once the handle is closed can nothing call the address any more.
void DbConnection::ReleaseOwnFunctions() {
    if (floatToStr_ != nullptr) ReleaseFloatToStr(floatToStr_);
    floatToStr_ = nullptr;
}

// The engine opens any file and finds out only when it first reads the schema. A file that is
// no database, or whose schema is damaged, is refused here, so that the failure is a failed
// connect naming the file. A database another connection holds is not waited for: the
// commands that follow meet the lock themselves.
void DbConnection::RejectForeignFile() {
    Api().busy_timeout(handle_, 0);
    sqlite3_stmt* statement = nullptr;
    int answer = Prepare("SELECT 1 FROM sqlite_master LIMIT 1", &statement, nullptr);
    if (statement != nullptr) {
        const int step = Api().step(statement);
        // The first compiler answers a failed step only in general terms; reset tells which.
        if (step != kSqliteRow && step != kSqliteDone) answer = Api().reset(statement);
        Api().finalize(statement);
    }
    const int primary = answer & 0xff;
    if (primary != kSqliteNotADb && primary != kSqliteCorrupt) return;
    const std::string message = EncryptionKey.empty() ? EngineMessage() : kWrongKeyMessage;
    Disconnect();
    throw EDatabaseError(message);
}

int DbConnection::Prepare(const char* sql, sqlite3_stmt** statement, const char** tail) {
    return library_.Prepare()(handle_, sql, -1, statement, tail);
}

int DbConnection::ExecStatements(std::string_view sql) {
    // Without an engine connection there is no entry point to call.
    if (!connected_) throw DbAccessError("Not connected");
    RejectNulCharacter(sql);
    const std::string text(sql);
    const char* cursor = text.c_str();
    while (*cursor != '\0') {
        DbStatement statement(*this);
        const char* tail = nullptr;
        if (!statement.Prepare(cursor, &tail)) break;  // only blanks or comments were left
        int answer;
        while ((answer = statement.Step()) == kSqliteRow) {
        }
        if (answer != kSqliteDone) {
            // The engine's message is complete only once the statement is reset.
            statement.Reset();
            throw EDatabaseError(EngineMessage());
        }
        if (statement.Finalize() != kSqliteOk) RaiseEngineError();
        cursor = tail;
    }
    return 0;
}

std::string DbConnection::EngineMessage() const {
    const char* message = library_.Loaded() ? Api().errmsg(handle_) : nullptr;
    if (message == nullptr) return "";
    return Trusted ? std::string(message) : WithTrustHint(message);
}

void DbConnection::RaiseEngineError() {
    throw EDatabaseError(EngineMessage());
}

void DbConnection::Interrupt() {
    // A handle is set only while the library is loaded, and both change under the lock; the
    // library's own state is not read here, as the connecting thread writes it unlocked.
    const std::lock_guard lock(handleMutex_);
    if (handle_ != nullptr) Api().interrupt(handle_);
}

bool DbConnection::InTransaction() const {
    if (!connected_ || handle_ == nullptr || Api().get_autocommit == nullptr) return false;
    return Api().get_autocommit(handle_) == 0;
}

void DbConnection::RunTransactionStatement(const char* sql) {
    if (!connected_) SetConnected(true);
    if (connected_) ExecStatements(sql);
}

void DbConnection::BeginTransaction(std::string kind) {
    if (kind.empty()) kind = TransactionType;
    kind = AsciiUpper(kind);
    if (kind == "DEFERRED") {
        StartDeferredTransaction();
    } else if (kind == "IMMEDIATE") {
        StartImmediateTransaction();
    } else if (kind == "EXCLUSIVE") {
        StartExclusiveTransaction();
    } else {
        StartTransaction();
    }
}

void DbConnection::StartTransaction() {
    RunTransactionStatement("begin transaction");
}
void DbConnection::StartDeferredTransaction() {
    RunTransactionStatement("begin deferred transaction");
}
void DbConnection::StartImmediateTransaction() {
    RunTransactionStatement("begin immediate transaction");
}
void DbConnection::StartExclusiveTransaction() {
    RunTransactionStatement("begin exclusive transaction");
}
void DbConnection::Commit() {
    RunTransactionStatement("commit transaction");
}
void DbConnection::RollBack() {
    RunTransactionStatement("rollback transaction");
}

int DbConnection::RowsAffected() {
    return connected_ ? Api().changes(handle_) : -1;
}

void DbConnection::ExecPragma() {
    if (!connected_) SetConnected(true);
    if (!connected_ || PragmaSettings == nullptr) return;
    for (const std::string& statement : PragmaSettings->Statements()) ExecStatements(statement);
}

void DbConnection::RegisterCollation(const std::string& name, CollationCompare compare) {
    const bool blank = std::all_of(name.begin(), name.end(), [](char c) { return c == ' '; });
    if (blank || !connected_) return;
    // The collation compares with this connection's locale.
    Api().create_collation(handle_, name.c_str(), kSqliteUtf8, const_cast<LocaleServices*>(locale_),
                           compare);
}

int DbConnection::RegisterFunction(const std::string& name, int argc, ScalarFunction function) {
    if (!connected_) return kSqliteMisuse;
    return Api().create_function(handle_, name.c_str(), argc, kSqliteUtf8, nullptr, function,
                                 nullptr, nullptr);
}

int UserCollation(void* userData, int length1, const void* text1, int length2, const void* text2) {
    const LocaleServices& locale =
        userData != nullptr ? *static_cast<const LocaleServices*>(userData) : CLocale();
    return locale.Compare(
        std::string_view(static_cast<const char*>(text1), static_cast<std::size_t>(length1)),
        std::string_view(static_cast<const char*>(text2), static_cast<std::size_t>(length2)));
}

}  // namespace tabellon
