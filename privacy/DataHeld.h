#pragma once
// What the system holds, in counts: tests by year, the oldest test, the tests
// with adjustments, the documents in the archive, and every removal made so
// far. Never a name.
#include "privacy/RemovalLog.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QStringList>
#include <optional>

namespace db {
class Database;
}

struct DataHeld {
    QList<QPair<int, qint64>> testsByYear;  // of the tests with a date
    qint64 tests = 0;
    qint64 undatedTests = 0;
    QDate oldestTest;
    qint64 documents = 0;
    qint64 pendingDocuments = 0;  // left behind by a removal
    bool hasLog = false;          // false: a database of an earlier layout
    // Tests held with reasonable adjustments (their reasons may be about
    // health); none: a database of an earlier layout, which holds none.
    std::optional<qint64> adjustedTests;
    QList<RemovalLog::Entry> removals;
    std::optional<int> retentionYears;  // none: the setting is not valid

    QStringList describe() const;
};

// Counts in one read transaction. Throws DatabaseError.
DataHeld readDataHeld(db::Database& database, const QString& dataFolder);
