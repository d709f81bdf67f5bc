#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include "access/driver_library.h"
#include "access/entry_points.h"
#include "access/field.h"
#include "access/locale_services.h"

namespace tabellon {

class DbConnection;
class DbPragma;
class DbInlineSQL;

using DbNotifyEvent = std::function<void(DbConnection& sender)>;

// One database file opened through a driver library that is loaded at every connect and
// released at every disconnect.
class DbConnection {
  public:
    DbConnection() = default;
    // Owners Close() first; a connection still open is closed without notifications.
    ~DbConnection();
    DbConnection(const DbConnection&) = delete;
    DbConnection& operator=(const DbConnection&) = delete;

    std::string TransactionType;
    DbPragma* PragmaSettings = nullptr;
    std::string DefaultDir;
    bool MustExist = false;
    // Size of the text fields its queries give columns declared "text" without a length.
    int TextFieldSize = kDefaultTextFieldSize;
    DbInlineSQL* InlineSQL = nullptr;
    bool ExecuteInlineSQL = false;
    DbNotifyEvent AfterConnect;
    DbNotifyEvent BeforeConnect;
    DbNotifyEvent AfterDisconnect;
    DbNotifyEvent BeforeDisconnect;
    // How long a statement, preparing and stepping together, waits for a database that
    // another connection holds before the engine answers busy.
    std::chrono::milliseconds BusyTimeout{5000};
    // Opens the file read only: nothing is written and no write lock is taken. Needs a driver
    // with sqlite3_open_v2 (CanOpenReadOnly).
    bool ReadOnly = false;
    // A database the user trusts may run what its schema holds (views and triggers over
    // functions with side effects, table-valued pragmas); others may not.
    bool Trusted = false;
    // The key of an encrypted database, handed to the engine at every connect; empty for a
    // plain file. Held in memory only, never written anywhere.
    std::string EncryptionKey;

    const std::string& Database() const { return database_; }
    // Stores the value without leading and trailing blanks and control characters.
    void SetDatabase(std::string_view value);
    // Reading an empty value stores and answers ".sqb".
    const std::string& DefaultExt();
    void SetDefaultExt(std::string value) { defaultExt_ = std::move(value); }
    // Reading an empty value stores and answers the bare library name.
    const std::string& DriverPath();
    void SetDriverPath(std::string value) { driverPath_ = std::move(value); }
    const std::string& Version() const { return version_; }

    bool Connected() const { return connected_; }
    void SetConnected(bool value);

    void Open();
    void Close();
    // Runs every statement of the text, discarding rows; stops at the first failure with the
    // engine's message. Needs a connected connection.
    int ExecStatements(std::string_view sql);
    // The engine's message about the last failure; empty when the engine gives none. A refusal
    // that trusting the database would lift says how to trust it.
    std::string EngineMessage() const;
    [[noreturn]] void RaiseEngineError();
    // Makes the statement running on this connection stop with "interrupted". Safe to call
    // from any thread at any time; does nothing while not connected.
    void Interrupt();
    // True while a transaction is open on the connection. False when not connected or when
    // the driver library cannot tell.
    bool InTransaction() const;

    void BeginTransaction(std::string kind);
    void StartTransaction();
    void StartDeferredTransaction();
    void StartImmediateTransaction();
    void StartExclusiveTransaction();
    void Commit();
    void RollBack();
    int RowsAffected();
    void ExecPragma();

    void RegisterCollation(const std::string& name, CollationCompare compare);
    int RegisterFunction(const std::string& name, int argc, ScalarFunction function);
    bool LoadLibs();

    // Locale used by the user collation, uf_float_to_str and the rendering of values.
    const LocaleServices& Locale() const { return *locale_; }
    void SetLocale(const LocaleServices& locale) { locale_ = &locale; }

    // For the result sets and companions of this layer.
    const EntryPointTable& Api() const { return library_.Api(); }
    sqlite3* Handle() const { return handle_; }
    // Compiles the first statement of a text; answers the engine's result code. DbStatement
    // is the owner that callers use.
    int Prepare(const char* sql, sqlite3_stmt** statement, const char** tail);

  private:
    std::string ComposePath();
    void Connect();
    void Disconnect();
    void RejectForeignFile();
    int OpenHandle(const std::string& path);
    void RunTransactionStatement(const char* sql);
    void RegisterOwnFunctions();
    void ReleaseOwnFunctions();

    std::string database_;
    std::string defaultExt_;
    std::string driverPath_;
    std::string version_;
    bool connected_ = false;
    DriverLibrary library_;
    sqlite3* handle_ = nullptr;
    // Held while the engine handle is opened or closed, so that Interrupt from another thread
    // never meets a handle being closed.
    mutable std::mutex handleMutex_;
    const LocaleServices* locale_ = &CLocale();
    // The address uf_float_to_str is registered under on the open handle; null while it is not.
    ScalarFunction floatToStr_ = nullptr;
};

// Compares two texts with the user's locale (user data: the LocaleServices to use).
int UserCollation(void* userData, int length1, const void* text1, int length2, const void* text2);

// The loader's progress lines ("loading sqlite lib", the library's path, "freeing sqlite dll")
// go to standard error only when switched on, as the command line's --verbose does.
void SetLoaderMessages(bool on);

}  // namespace tabellon
