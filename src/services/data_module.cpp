#include "services/data_module.h"

#include "access/errors.h"
#include "access/number_text.h"
#include "access/text_util.h"

namespace tabellon {

DataModule* dm = nullptr;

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
    TextFieldSize = 4096;
    db.SetDefaultExt(".db3");
    query.Connection = &db;
    // Commands and the INSERTs made from their results show every column the user selected.
    query.RowidIsKey = false;
    exec.Connection = &db;
}

DataModule::~DataModule() {
    Disconnect();
}

bool DataModule::Connect() {
    if (db.Connected()) return true;
    try {
        db.SetDriverDLL(DriverLibrary);
        db.SetDatabase(DatabaseFile);
        db.Open();
        if (!TrimText(UserCollate).empty()) db.RegisterCollation(UserCollate, UserCollation);
    } catch (const DbError& error) {
        // A connection that opened but could not be completed is not left half-usable.
        if (db.Connected()) db.Close();
        ShowDbError(std::string(error.what()) + "\r\n" + DatabaseFile);
        return false;
    }
    return db.Connected();
}

bool DataModule::Disconnect() {
    if (!db.Connected()) return true;
    try {
        db.Close();
    } catch (const DbError& error) {
        ShowDbError(error.what());
        return false;
    }
    return true;
}

void DataModule::ShowDbError(const std::string& message) {
    reporter_->ShowDbError(message);
}

int DataModule::OpenQuery(std::string_view sql) {
    CloseQuery();
    query.SetSQLText(TrimText(sql));
    if (TrimText(sql).empty()) return 1;
    if (!Connect()) return 1;
    try {
        query.Open();
        return query.RecordCount();
    } catch (const DbError& error) {
        const std::string message = error.what();
        ShowDbError(IsAboutTheFile(message) ? message + "\r\n" + DatabaseFile : message);
        return 1;
    }
}

void DataModule::CloseQuery() {
    if (query.Active()) query.Close();
}

std::string DataModule::FieldText(std::string_view name) {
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
    return !query.Active() || query.AtEnd();
}

void DataModule::ForQuery(std::string_view sql, const std::function<void(DbQuery&)>& read) {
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
