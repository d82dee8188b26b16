#pragma once
// A read-only SELECT with named parameters (":Start"). Its rows are read
// into memory when it opens, so reports can walk them more than once.
#include <QDate>
#include <QMap>
#include <QStringList>
#include <QVariant>

namespace db {

class Database;

class Query {
public:
    explicit Query(Database* database);

    void setSql(const QStringList& lines);
    QString sql() const { return m_lines.join("\n"); }
    void setParam(const QString& name, const QVariant& value);  // QDate values are bound as dates

    void open();
    void close();
    bool active() const { return m_active; }
    void first();
    void next();
    bool eof() const { return m_row >= m_rows.size(); }
    int recordCount() const { return m_rows.size(); }

    bool hasField(const QString& name) const;
    QVariant value(const QString& name) const;
    QString asString(const QString& name) const;
    int asInteger(const QString& name) const;
    double asFloat(const QString& name) const;
    QDate asDate(const QString& name) const;

private:
    int column(const QString& name) const;
    Database* m_database;
    QStringList m_lines;
    QMap<QString, QVariant> m_params;
    QStringList m_columns;
    QList<QVariantList> m_rows;
    int m_row = 0;
    bool m_active = false;
};

}  // namespace db
