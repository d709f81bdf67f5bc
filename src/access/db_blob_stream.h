#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "access/db_query.h"

namespace tabellon {

enum class SeekOrigin { Begin, Current, End };

// In-memory byte access to the value of a field in the current row of its result set. Written
// bytes replace the row's value when the stream is destroyed.
class DbBlobStream {
  public:
    // Unless write-only, starts with the current row's bytes of the field.
    DbBlobStream(DbBaseQuery& query, Field& field, BlobStreamMode mode);
    ~DbBlobStream();
    DbBlobStream(const DbBlobStream&) = delete;
    DbBlobStream& operator=(const DbBlobStream&) = delete;

    std::size_t Read(void* buffer, std::size_t count);
    std::size_t Write(const void* buffer, std::size_t count);
    // Answers the new position; positions before the start become 0.
    std::size_t Seek(std::int64_t offset, SeekOrigin origin);
    std::size_t Position() const { return position_; }
    std::size_t Size() const { return data_.size(); }
    bool Modified() const { return modified_; }
    BlobStreamMode Mode() const { return mode_; }

  private:
    DbBaseQuery& query_;
    Field& field_;
    BlobStreamMode mode_;
    std::string data_;
    std::size_t position_ = 0;
    bool modified_ = false;
};

}  // namespace tabellon
