#pragma once
// What the installer checks on a PostgreSQL server before it makes anything
// there: a connection string without a password, and a database in UTF-8
// that holds nothing of this system yet. It never drops or replaces anything.
#include "platform/db/ServerAddress.h"

#include <QString>

class InstallConnection;

namespace ServerInstall {

// The server named by a connection string; throws InstallError when it is not
// one or contains a password.
db::ServerAddress address(const QString& connectionString);

// Throws InstallError when the database is not in UTF-8 or already holds a
// table of this system or its mark.
void checkEmpty(InstallConnection& connection, const db::ServerAddress& server);

// The clerks' role must exist before anything is made: throws InstallError
// naming what to run when it does not, or when its name is not plain.
void checkClerkRole(InstallConnection& connection, const QString& role);
// Least privilege: the tables belong to the installer's login; the clerks'
// role may only read and change rows (SELECT, INSERT, UPDATE, DELETE on the
// system's tables, USAGE on their sequences), connect and make its own work
// table (CONNECT, TEMP). It can drop nothing. Runs inside the transaction
// that makes the tables.
void grantToClerks(InstallConnection& connection, const QString& role);

}  // namespace ServerInstall
