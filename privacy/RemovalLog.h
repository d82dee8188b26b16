#pragma once
// The log of removals of personal data, in its own table: when, what kind,
// how many tests, answers and documents, and who (the workstation and the
// operating-system user). Never a name or number of an applicant: the log
// outlives what it counts.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

namespace db {
class Database;
}

namespace RemovalLog {

inline const QString Retention = QStringLiteral("retention");
inline const QString Erasure = QStringLiteral("erasure");
inline const QString Running = QStringLiteral("running");
inline const QString Completed = QStringLiteral("completed");
inline const QString Stopped = QStringLiteral("stopped");

struct Entry {
    QDateTime removedAt;
    QString kind;
    QDate cutOff;    // retention only
    QString byYear;  // retention only: "2018: 120, 2019: 340"
    qint64 tests = 0;
    qint64 answers = 0;
    qint64 documents = 0;
    qint64 leftBehind = 0;
    QString status;
    QString workstation;
    QString osUser;
};

// Who removes: this workstation's host name and the operating-system user.
struct Who {
    QString workstation;
    QString osUser;
};
Who who();

// Throws DatabaseError, saying that nothing was removed and how the database
// gains it, when the database has no log yet (an earlier layout).
void require(db::Database& database);

// A new entry, "running", with no counts yet; returns its key. Inside the
// caller's transaction, when there is one.
qint64 begin(db::Database& database, const Entry& entry);
// Counts added to an entry, inside the transaction that removed them.
void add(db::Database& database, qint64 key, qint64 tests, qint64 answers, qint64 documents);
void finish(db::Database& database, qint64 key, qint64 leftBehind, const QString& status);

// Every entry, oldest first.
QList<Entry> entries(db::Database& database);
// "completed", or "running or interrupted" for an entry that never finished.
QString statusInWords(const Entry& entry);

}  // namespace RemovalLog
