#pragma once
// Whether a folder lies on a network file system. SQLite's WAL keeps shared
// memory beside the database that only works between programs on one machine,
// so a database on a share must use the rollback journal. One seam, so that
// tests choose the answer.
#include <QString>
#include <functional>

namespace NetworkFolder {
bool isOnNetwork(const QString& folder);
void setProbe(std::function<bool(const QString& folder)> probe);  // tests only
void useSystemProbe();
}  // namespace NetworkFolder
