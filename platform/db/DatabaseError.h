#pragma once
#include <QString>
#include <stdexcept>

class QSqlError;

namespace db {

// Every failure of the data layer: the engine's text, and the table or field
// it concerns. Nothing in the layer swallows one.
// A post refused because another program changed or deleted the row since
// this one read it.
inline const QString RecordChangedElsewhere = QStringLiteral(
    "This record was changed or deleted on another workstation. Your entries are still on screen: "
    "cancel them and open the record again.");

class DatabaseError : public std::runtime_error {
public:
    explicit DatabaseError(const QString& message, const QString& table = {}, const QString& field = {})
        : std::runtime_error(message.toStdString()), m_message(message), m_table(table), m_field(field)
    {
    }
    QString message() const { return m_message; }
    QString table() const { return m_table; }
    QString field() const { return m_field; }

private:
    QString m_message, m_table, m_field;
};

// The connection to the database server broke (the server restarted, the
// network went): what was not committed is gone, and the next use of the
// database connects again. A loss while COMMIT was on its way leaves it
// unknown whether that transaction was stored.
class ConnectionLost : public DatabaseError {
public:
    using DatabaseError::DatabaseError;
};

// The engine found the database file damaged (cut short, overwritten).
bool isDamage(const QSqlError& error);
// What every program of this system says of a damaged database, with the
// engine's own words in brackets: what it is and how to get it back.
QString damagedMessage(const QString& location, const QString& engineText);

}  // namespace db
