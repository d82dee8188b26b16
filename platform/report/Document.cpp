#include "platform/report/Document.h"

namespace report {

QString displayTitle(const QString& title)
{
    const QString shown = title.simplified();
    return shown.isEmpty() ? QStringLiteral("Document") : shown;
}

QString Document::displayTitle() const { return report::displayTitle(title); }

QString Document::proposedFileName() const
{
    constexpr int LongestStem = 150;  // well inside every file system's limit
    QString stem;
    for (const QChar c : displayTitle()) {
        const bool unsafe = c.category() == QChar::Other_Control || QStringLiteral("/\\:*?\"<>|").contains(c);
        stem += unsafe ? QChar('-') : c;
    }
    while (stem.startsWith('.') || stem.startsWith(' ')) stem.remove(0, 1);  // no hidden file, no leading blank
    stem = stem.left(LongestStem).trimmed();
    if (stem.isEmpty()) stem = QStringLiteral("Document");
    return stem + QStringLiteral(".pdf");
}

}  // namespace report
