#pragma once
// What stops an installation; its text says why and what was left as it was.
#include <QString>
#include <stdexcept>

class InstallError : public std::runtime_error {
public:
    explicit InstallError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// The file at the database's name is this system's database but damaged: an
// installer refuses it, a restore is what it needs.
class DamagedDatabaseError : public InstallError {
public:
    using InstallError::InstallError;
};
