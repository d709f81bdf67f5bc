#include "services/data/data_module.h"

#include <unistd.h>

#include "access/errors.h"
#include "text/number_text.h"
#include "text/text_util.h"

namespace tabellon {

const char* const kBusyMessage =
    "Another command is still running; wait for it to end or cancel it";

std::size_t DefaultMemoryBudget() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    // A machine that will not say gets a budget that any desktop of today can hold.
    if (pages <= 0 || pageSize <= 0) return std::size_t{1} << 30;
    return static_cast<std::size_t>(pages) * static_cast<std::size_t>(pageSize) / 4;
}

namespace {

// Catalogue readers reproduce statements and names, so these are read in full rather than cut
// to the column's display size.
bool ReadsInFull(FieldType type) {
    return type == FieldType::ftString || type == FieldType::ftMemo;
}

// The engine's messages about the file as a whole, which say nothing of which file it is.
bool IsAboutTheFile(std::string_view message) {
    return message == "file is not a database" || message == "database disk image is malformed";
}

}  // namespace

DataModule::DataModule(ErrorReporter& reporter, MainNotifier* notifier)
    : reporter_(&reporter), notifier_(notifier) {
    // Results and scripts show whole statements and values; the layer's default of 64 would
    // cut them. Numbers are always converted with "." by the core, whatever the user's locale.
    db.TextFieldSize = kWholeTextFieldSize;
    db.SetDefaultExt(".db3");
    query.Connection = &db;
    // Commands and the INSERTs made from their results show every column the user selected.
    query.RowidIsKey = false;
    exec.Connection = &db;
}

DataModule::~DataModule() {
    // The last chance to close: an open transaction was settled with the user before, or is
    // rolled back by the engine now.
    try {
        if (db.Connected()) db.Close();
    } catch (const DbError&) {
    }
}

bool DataModule::Busy() const {
    const std::thread::id user = user_.load();
    return user != std::thread::id() && user != std::this_thread::get_id();
}

bool DataModule::RefuseWhenBusy() {
    if (!Busy()) return false;
    ShowDbError(kBusyMessage);
    return true;
}

void DataModule::Claim(std::thread::id user, ErrorReporter* reporter, MainNotifier* notifier) {
    runReporter_ = reporter;
    runNotifier_ = notifier;
    user_.store(user);
}

void DataModule::Release() {
    user_.store(std::thread::id());
    runReporter_ = nullptr;
    runNotifier_ = nullptr;
}

ErrorReporter& DataModule::Reporter() {
    const bool runner = user_.load() == std::this_thread::get_id();
    return runner && runReporter_ != nullptr ? *runReporter_ : *reporter_;
}

MainNotifier* DataModule::Notifier() {
    const bool runner = user_.load() == std::this_thread::get_id();
    return runner && runNotifier_ != nullptr ? runNotifier_ : notifier_;
}

bool DataModule::Connect() {
    if (RefuseWhenBusy()) return false;
    if (db.Connected()) return true;
    try {
        db.SetDriverPath(DriverLibrary);
        db.SetDatabase(DatabaseFile);
        db.Trusted = Trusted;
        db.ReadOnly = ReadOnly;
        db.Open();
        if (!TrimText(UserCollate).empty()) db.RegisterCollation(UserCollate, UserCollation);
    } catch (const DbError& error) {
        // A connection that opened but could not be completed is not left half-usable.
        if (db.Connected()) db.Close();
        databaseOpened_ = false;
        // The path follows a message that does not name the file already ("... does not exist").
        std::string message = error.what();
        const std::string_view file = TrimText(DatabaseFile);
        if (message.find(file) == std::string::npos) message += "\r\n" + DatabaseFile;
        ShowDbError(message);
        return false;
    }
    databaseOpened_ = db.Connected();
    return databaseOpened_;
}

bool DataModule::MayDisconnect() const {
    return !Busy() && !TransactionOpen();
}

bool DataModule::Disconnect() {
    if (Busy()) return false;
    if (!db.Connected()) return true;
    if (db.InTransaction()) return false;
    try {
        db.Close();
    } catch (const DbError& error) {
        ShowDbError(error.what());
        return false;
    }
    return true;
}

void DataModule::ShowDbError(const std::string& message) {
    Reporter().ShowDbError(message);
}

bool DataModule::TransactionOpen() const {
    return !Busy() && db.Connected() && db.InTransaction();
}

bool DataModule::EndTransaction(TransactionChoice how) {
    if (RefuseWhenBusy()) return false;
    if (!TransactionOpen() || how == TransactionChoice::Cancel) return !TransactionOpen();
    try {
        if (how == TransactionChoice::Commit) {
            db.Commit();
        } else {
            db.RollBack();
        }
    } catch (const DbError& error) {
        ShowDbError(error.what());
    }
    return !TransactionOpen();
}

bool DataModule::SettleTransaction(const std::function<TransactionChoice()>& ask) {
    if (RefuseWhenBusy()) return false;
    if (!TransactionOpen()) return true;
    const TransactionChoice choice = ask();
    if (choice == TransactionChoice::Cancel) return false;
    return EndTransaction(choice);
}

std::optional<int> DataModule::OpenQuery(std::string_view sql) {
    if (RefuseWhenBusy()) return std::nullopt;
    CloseQuery();
    query.SetSQLText(TrimText(sql));
    if (TrimText(sql).empty()) return std::nullopt;
    if (!Connect()) return std::nullopt;
    try {
        query.Open();
        return query.RecordCount();
    } catch (const DbError& error) {
        const std::string message = error.what();
        ShowDbError(IsAboutTheFile(message) ? message + "\r\n" + DatabaseFile : message);
        return std::nullopt;
    }
}

void DataModule::CloseQuery() {
    if (Busy()) return;
    if (query.Active()) query.Close();
}

std::string DataModule::FieldText(std::string_view name) {
    if (RefuseWhenBusy()) return {};
    try {
        const Field* field = query.FindField(name);
        if (field == nullptr) return {};
        if (ReadsInFull(field->DataType())) {
            if (field->StorageClass() == StorageClass::Real)
                return EngineRealText(field->AsFloat());
            return std::string(field->Value());
        }
        return field->AsString();
    } catch (const DbError& error) {
        ShowDbError(error.what());
        return {};
    }
}

bool DataModule::AtEnd() const {
    return Busy() || !query.Active() || query.AtEnd();
}

void DataModule::ForQuery(std::string_view sql, const std::function<void(DbQuery&)>& read) {
    // The query belongs to the running command's thread; not even its state is read here.
    if (RefuseWhenBusy()) return;
    struct Closer {
        DataModule& data;
        ~Closer() { data.CloseQuery(); }
    } closer{*this};
    OpenQuery(sql);
    if (query.Active()) read(query);
}

int DataModule::ForEachRow(std::string_view sql, const std::function<void()>& row) {
    int rows = 0;
    ForQuery(sql, [&](DbQuery& open) {
        for (; !open.AtEnd(); open.Next(), ++rows) row();
    });
    return rows;
}

}  // namespace tabellon
