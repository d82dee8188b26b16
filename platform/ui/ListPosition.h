#pragma once
// Where a row stands in a cursor's order, estimated without counting: a few
// hundred keys spread over the table are read when first needed after an
// opening or a new order or filter, and a key's place among them is its
// estimated position. Also the other way: the sampled key
// at a given place, for positioning by estimate.
#include "platform/db/ListReader.h"

#include <optional>

namespace ui {

class ListPosition {
public:
    explicit ListPosition(db::ListReader* reader) : m_reader(reader) {}

    // Reads the sample afresh when next needed if the table was closed or
    // its order or filter changed since it was read.
    void tableChanged();
    // 0 to 1: the share of the sample that lies before the key.
    double fractionOf(const db::RowKey& key);
    // The sampled key at that share of the sample; none for an empty table.
    std::optional<db::RowKey> keyAt(double fraction);
    bool sampled() const { return m_sample.has_value(); }
    // Reads the sample now if it is missing (the table must be open).
    void sampleNow() { sample(); }
    // Rows in the table (with its filter), estimated; before the sample is
    // read, from the table's rowid range.
    qint64 rows();

private:
    const db::KeySample& sample();
    QString orderAndFilter() const;
    db::Table* table() const { return m_reader->table(); }
    db::ListReader* m_reader;
    std::optional<db::KeySample> m_sample;
    QString m_sampledFor;
    std::optional<qint64> m_rowIdSpan;
};

}  // namespace ui
