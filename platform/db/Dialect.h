#pragma once
// What differs between the embedded file and the database server: the
// hidden key that keeps each row's identity and insertion order, how keys
// compare, the types and indexes of the schema, and how a write transaction
// begins. Everything above this layer speaks through it and never asks which
// engine it runs on.
#include "platform/db/Schema.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace db {

class Dialect {
public:
    virtual ~Dialect() = default;

    static const Dialect& embedded();  // SQLite, the file in the data folder
    static const Dialect& server();    // PostgreSQL

    // The hidden key of every row: unique, rising with each row stored.
    virtual QString rowId() const = 0;

    // A key column as the index orders it, for ORDER BY; `qualifier` is a
    // table name or alias, or empty.
    virtual QString orderKey(const ColumnDef& column, bool noCase, const QString& qualifier = {}) const = 0;
    // The two sides of a keyed comparison (column, bound value), written so
    // that the engine compares in the index's order and seeks the index.
    virtual QString compareKey(const ColumnDef& column, bool noCase) const = 0;
    virtual QString compareValue(const ColumnDef& column, bool noCase) const = 0;
    // The keys of an index, then the hidden key: the order of a cursor.
    QStringList indexOrder(const TableDef& table, const IndexDef* index, const QString& qualifier = {}) const;

    // A join whose left side drives the loop (SQLite keeps a CROSS JOIN's order).
    virtual QString drivingJoin() const = 0;
    // "column holds the bound value", true for two NULLs.
    virtual QString sameAs(const QString& column) const = 0;
    // A bound whole number where the engine cannot tell the type from the context.
    virtual QString wholeNumberParameter() const = 0;
    // "column holds one of these whole numbers", for a long list: a list of
    // bound values in the file, one bound array on the server (one short
    // statement, planned as quickly for thousands as for one). `floating`:
    // the column holds floating-point numbers (a test's number).
    virtual QString isOneOf(const QString& column, qsizetype count, bool floating) const = 0;
    virtual QVariantList oneOfValues(const QList<qint64>& values) const = 0;

    // Starts a transaction that keeps a read-then-write of a row safe from
    // another workstation.
    virtual QString beginWrite() const = 0;
    // Begins a transaction that only reads: one consistent state of the
    // database for all its statements, and no write lock.
    virtual QString beginRead() const = 0;
    // Inside a write transaction: keeps other programs from adding rows to
    // the table until it ends (empty where the transaction already does).
    virtual QString lockTable(const QString& table) const = 0;
    // Whether a read may stay open, row by row, while other statements run on
    // the same connection. Where it may not, reads come in batches.
    virtual bool readsRowByRow() const = 0;

    // The statements that create every table and index of a schema, and the
    // mark of its owner, in one order that works on an empty database.
    virtual QStringList createStatements(const SchemaDefinition& schema) const = 0;
    // What brings a database of an earlier layout to the schema's: every table
    // and named index it lacks, each made only when missing.
    virtual QStringList upgradeStatements(const SchemaDefinition& schema) const = 0;
    virtual QStringList markStatements(const SchemaDefinition& schema) const = 0;
};

// The server's planning of prepared statements: once for any values (the
// connection's setting, for statements run again and again) or at each run
// for its values (a long read in chunks, which then follows an index).
inline constexpr char PlanOnceForAnyValues[] = "SET plan_cache_mode = force_generic_plan";
inline constexpr char PlanEachRunForItsValues[] = "SET plan_cache_mode = force_custom_plan";

}  // namespace db
