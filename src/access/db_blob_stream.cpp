/*
 * Gives stream access to a copy of one field's bytes in the current row. Reads, writes and seeks
 * move a single position over that copy. The destructor writes the copy back only if something was
 * written and the query's current row still exists.
 */
#include "access/db_blob_stream.h"

#include <algorithm>
#include <cstring>

namespace tabellon {

DbBlobStream::DbBlobStream(DbBaseQuery& query, Field& field, BlobStreamMode mode)
    : query_(query), field_(field), mode_(mode) {
    if (mode_ != BlobStreamMode::Write && query_.Rows().Contains(query_.CurrentRow())) {
        data_ = std::string(field_.Value());
    }
}

DbBlobStream::~DbBlobStream() {
    if (modified_ && query_.Rows().Contains(query_.CurrentRow())) {
        query_.Rows().SetCell(query_.CurrentRow(), field_.Index(), data_);
    }
}

std::size_t DbBlobStream::Read(void* buffer, std::size_t count) {
    const std::size_t available = position_ < data_.size() ? data_.size() - position_ : 0;
    count = std::min(count, available);
    std::memcpy(buffer, data_.data() + position_, count);
    position_ += count;
    return count;
}

std::size_t DbBlobStream::Write(const void* buffer, std::size_t count) {
    // Writing past the end grows the copy and zero-fills any gap: with size 4, a seek to 10 and a
    // 2-byte write give size 12.
    if (position_ + count > data_.size()) data_.resize(position_ + count);
    std::memcpy(data_.data() + position_, buffer, count);
    position_ += count;
    modified_ = true;
    return count;
}

std::size_t DbBlobStream::Seek(std::int64_t offset, SeekOrigin origin) {
    std::int64_t base = 0;
    if (origin == SeekOrigin::Current) base = static_cast<std::int64_t>(position_);
    if (origin == SeekOrigin::End) base = static_cast<std::int64_t>(data_.size());
    // Offsets before the start become 0; for example, End with -10 on 4 bytes gives position 0.
    position_ = static_cast<std::size_t>(std::max<std::int64_t>(0, base + offset));
    return position_;
}

}  // namespace tabellon
