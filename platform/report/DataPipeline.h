#pragma once
// Where a report's rows come from: the current row of a cursor, every row of
// a cursor in the order of its index, or every row of a query.
#include <QString>

namespace db {
class Table;
class Query;
}  // namespace db

namespace report {

class DataPipeline {
public:
    virtual ~DataPipeline() = default;
    // Goes to the first row; opens the cursor or query when it is closed.
    virtual void first() = 0;
    virtual bool eof() const = 0;
    virtual void next() = 0;
    // A field of the current row as the data layer shows it (dates in the
    // workstation's short date format); `decimals` >= 0 prints a number with
    // that many decimals.
    virtual QString text(const QString& fieldName, int decimals = -1) const = 0;
    // Goes to the row `row` places after the first, so that a page can be laid
    // out again from the row it began with; false when this walk cannot go
    // back (its pages are then kept as they are laid out).
    virtual bool seek(int row)
    {
        (void)row;
        return false;
    }
};

class TablePipeline : public DataPipeline {
public:
    enum class Range { CurrentRecord, AllRecords };
    explicit TablePipeline(db::Table* table, Range range = Range::CurrentRecord);
    void first() override;
    bool eof() const override;
    void next() override;
    QString text(const QString& fieldName, int decimals = -1) const override;
    bool seek(int row) override;

private:
    db::Table* m_table;
    Range m_range;
    bool m_done = true;  // CurrentRecord: the one row has been read
};

class QueryPipeline : public DataPipeline {
public:
    explicit QueryPipeline(db::Query* query);
    void first() override;
    bool eof() const override;
    void next() override;
    QString text(const QString& fieldName, int decimals = -1) const override;
    bool seek(int row) override;

private:
    db::Query* m_query;
};

}  // namespace report
