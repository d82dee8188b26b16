#pragma once
// Moving an installation's database from its file to a PostgreSQL server:
// every row of every table, in the order the file stored them, in one server
// transaction that is kept only when every table has as many rows on the
// server as in the file. The file is opened read-only and never changed by
// the copy; the installer then sets it aside under a name of its own.
#include <QString>
#include <optional>

class QTextStream;

namespace ServerCopy {

// Checks everything first (the file is this system's database and no
// program has it open; the server is reachable, in UTF8 and holds nothing of
// this system), then copies, writing progress to out; with a clerks' role,
// grants it only what the program needs. Throws InstallError; then nothing is
// kept on the server.
void copyDatabase(const QString& dataFolder, const QString& connectionString, QTextStream& out,
                  const std::optional<QString>& clerkRole = std::nullopt);

}  // namespace ServerCopy
