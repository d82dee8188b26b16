#pragma once
// The names of an installation's files, each defined here once. The location
// file stands in the working directory; everything else in the data folder.
#include <QDir>
#include <QString>

namespace InstallationFiles {

inline const QString LocationFile = QStringLiteral("Calvering_Knowledge.txt");
inline const QString Database = QStringLiteral("Calvering_Knowledge_Data.tdbd");
inline const QString Settings = QStringLiteral("Calvering_Knowledge_Settings.ini");
// The demo's picture, in the working directory.
inline const QString DemoPicture = QStringLiteral("Helicopter.jpg");

// The pictures of the certificates and reports, replaceable by the council.
inline const QString Letterhead = QStringLiteral("Letterhead.png");             // council's name and crest
inline const QString SmallLetterhead = QStringLiteral("Letterhead_Small.png");  // the same, for certificates
inline const QString IssuingOfficerSignature = QStringLiteral("Signature_Issuing_Officer.png");
inline const QString LicensingOfficerSignature = QStringLiteral("Signature_Licensing_Officer.png");
inline const QString Seal = QStringLiteral("Seal.png");  // green star-burst

inline QString inFolder(const QString& folder, const QString& file) { return QDir(folder).filePath(file); }

// Words as a part of a file name that any file system takes: small letters
// and digits, every other run of characters one hyphen ("Knowledge Second
// Failure Notice" -> "knowledge-second-failure-notice").
inline QString fileNameWords(const QString& words)
{
    QString name;
    for (QChar c : words.toLower()) {
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            name += c;
        else if (!name.isEmpty() && !name.endsWith('-'))
            name += '-';
    }
    while (name.endsWith('-')) name.chop(1);
    return name;
}

}  // namespace InstallationFiles
