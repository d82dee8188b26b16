#pragma once
// A plain SQL connection beside the program's own, on the same database file
// or server database: what the tests check the stored rows with. On the
// server "rowid" names the hidden key that stands in for it. Header only, so
// that the database layer's tests use it without the rest of the support.
#include "platform/db/ServerAddress.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>
#include <QtTest>

class CheckConnection {
public:
    // `name` is unique to its database; `file` is used when `server` (a
    // connection string) is empty.
    QSqlQuery run(const QString& name, const QString& file, const QString& server, const QString& statement,
                  const QVariantList& binds = {})
    {
        if (m_name.isEmpty()) {
            m_name = name;
            QSqlDatabase c = QSqlDatabase::addDatabase(server.isEmpty() ? "QSQLITE" : "QPSQL", m_name);
            if (server.isEmpty()) {
                c.setDatabaseName(file);
                c.setConnectOptions("QSQLITE_BUSY_TIMEOUT=10000");
            } else {
                db::ServerAddress::parse(server).applyTo(c);
            }
            if (!c.open()) qFatal("cannot open the check connection: %s", qPrintable(c.lastError().text()));
        }
        static const QRegularExpression rowId("\\browid\\b", QRegularExpression::CaseInsensitiveOption);
        const QString text = server.isEmpty() ? statement : QString(statement).replace(rowId, "corvane_row");
        QSqlQuery q(QSqlDatabase::database(m_name));
        // The server prepares only reads and row changes: other statements go as they stand.
        bool ok = binds.isEmpty() && !server.isEmpty() ? q.exec(text) : q.prepare(text);
        for (const auto& b : binds) q.addBindValue(b);
        if (!ok || (!q.isActive() && !q.exec()))
            qFatal("check SQL failed: %s: %s", qPrintable(statement), qPrintable(q.lastError().text()));
        return q;
    }
    void close()
    {
        if (m_name.isEmpty()) return;
        QSqlDatabase::removeDatabase(m_name);
        m_name.clear();
    }

    // Statements on a connection of its own to a database file, closed at
    // once, so that nothing of it is open when the program's cursors connect.
    static void runAndClose(const QString& file, const QStringList& statements)
    {
        {
            QSqlDatabase c = QSqlDatabase::addDatabase("QSQLITE", "own");
            c.setDatabaseName(file);
            QVERIFY(c.open());
            for (const QString& sql : statements) {
                QSqlQuery q(c);
                QVERIFY2(q.exec(sql), qPrintable(sql));
            }
            c.close();
        }
        QSqlDatabase::removeDatabase("own");
    }

private:
    QString m_name;
};
