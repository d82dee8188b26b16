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

}  // namespace ServerInstall
