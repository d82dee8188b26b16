#pragma once
// Creates a new installation: the data folder with the database and its first
// rows, the installation settings, the location file and the pictures.
#include <QString>
#include <optional>
#include <stdexcept>

class QTextStream;

struct InstallOptions {
    QString dataFolder;
    QString workingDir;
    std::optional<QString> accessPassword;
    std::optional<QString> fourthTestPassword;
    std::optional<QString> suitabilityPassword;
    std::optional<QString> masterPassword;
    bool force = false;
    bool sampleBank = false;
};

class InstallError : public std::runtime_error {
public:
    explicit InstallError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// Writes what it did (and any password it had to make up) to out.
void RunInstall(const InstallOptions& options, QTextStream& out);

// The first configuration row: a realistic paper, documented in the README.
struct DefaultSlot {
    int questions, passMark, minutes;
};
DefaultSlot DefaultConfiguration(QChar letter);
