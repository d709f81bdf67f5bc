#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "access/row_store.h"

namespace tabellon {

enum class FieldType {
    ftUnknown,
    ftString,
    ftSmallint,
    ftInteger,
    ftWord,
    ftBoolean,
    ftFloat,
    ftCurrency,
    ftBCD,
    ftDate,
    ftTime,
    ftDateTime,
    ftAutoInc,
    ftBlob,
    ftMemo,
    ftGraphic,
    ftFmtMemo,
    ftTimeStamp,
    ftLargeint,
};

struct FieldInfo {
    FieldType type = FieldType::ftString;
    int size = 255;
    int precision = 0;
};

// Size of text fields for columns declared "text" unless their connection says otherwise.
constexpr int kDefaultTextFieldSize = 64;
// The size the program's own connections give them: results and scripts show whole statements
// and values, which the default would cut.
constexpr int kWholeTextFieldSize = 4096;

// Field type, size and precision of a declared column type; columns declared "text" and its kin
// get textFieldSize. A size that cannot be read gives the start values (a text field of 255
// characters) instead of failing.
FieldInfo GetFieldInfo(std::string_view declaredType, int textFieldSize = kDefaultTextFieldSize);

// True for the types whose values are byte buffers.
bool IsBlobLike(FieldType type);

class DbBaseQuery;

// One result column of an open result set. Values are kept as the engine returned them, with
// their storage class (texts as text, blobs as their bytes, integers in decimal, reals as the
// shortest text that reads back the same number) and typed readings are derived on demand from
// the current row, so no value is ever changed by being held.
class Field {
  public:
    Field(DbBaseQuery& owner, int index, std::string name, FieldType type, int size, int precision);

    const std::string& FieldName() const { return name_; }
    const std::string& DisplayName() const { return name_; }
    // The name of the table column this field reads, as the table declares it; empty for an
    // expression or where the engine does not tell.
    const std::string& OriginName() const { return origin_; }
    void SetOriginName(std::string origin) { origin_ = std::move(origin); }
    FieldType DataType() const { return type_; }
    int Size() const { return size_; }
    int Precision() const { return precision_; }
    int DisplayWidth() const;
    int Index() const { return index_; }

    bool IsNull() const;
    // The engine's storage class of the value in the current row (Null without a current row).
    tabellon::StorageClass StorageClass() const;
    // The value exactly as stored in the current row (empty for NULL or no current row).
    std::string_view Value() const;
    // The value as text: text fields cut to Size characters, typed fields in their rendering;
    // a NULL reads as the empty text whatever the type. A real shown as it is stored appears as
    // the engine shows it ("3.3" for 1.1*3, "2.0", "1.0e+20").
    std::string AsString() const;
    // As AsString, but a text is never cut to the field's size: what a reader who must see the
    // whole value is shown.
    std::string AsFullString() const;
    // The readings above of the row at a position rather than the current row, for a reader
    // that must not move the current row (another thread's, while the rows are fetched).
    int CurrentRow() const;
    bool IsNullAt(int row) const;
    tabellon::StorageClass StorageClassAt(int row) const;
    std::string_view ValueAt(int row) const;
    std::string AsStringAt(int row) const;
    std::string AsFullStringAt(int row) const;
    // 0 for NULL; a value that is no integer gives its number cut toward zero, or 0.
    std::int64_t AsInteger() const;
    // 0 for NULL; numbers keep their exponent, infinite reals stay infinite, other texts are
    // read leniently.
    double AsFloat() const;

  private:
    // The stored text as shown: a real in the engine's rendering, anything else unchanged.
    std::string ShownValue(std::string_view value, int row) const;
    std::string RenderBoolean(std::string_view value) const;
    std::string RenderDateTime(std::string_view value, int row) const;
    double AsFloatAt(int row) const;

    DbBaseQuery& owner_;
    int index_;
    std::string name_;
    std::string origin_;
    FieldType type_;
    int size_;
    int precision_;
};

}  // namespace tabellon
