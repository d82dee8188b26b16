/*
 * Gives a document its shown title and a proposed file name. It also turns a page list laid out on
 * demand into one whose pages are all taken and stored.
 */
#include "platform/report/Document.h"

#include "platform/report/Progress.h"

namespace report {

QString displayTitle(const QString& title)
{
    // simplified() trims and collapses inner whitespace, so a title made only of blanks counts as
    // none.
    const QString shown = title.simplified();
    return shown.isEmpty() ? QStringLiteral("Document") : shown;
}

Document Document::kept(Progress* progress) const
{
    Document copy = *this;
    // A document whose pages are already stored is returned as the plain copy.
    if (!pages.onDemand()) return copy;
    copy.pages = PageList();
    const qsizetype total = pages.knownTotal();
    if (progress)
        progress->begin(total > 0 ? QStringLiteral("Preparing page %1 of %2 ...")
                                  : QStringLiteral("Preparing page %1 ..."),
                        int(total));
    // The loop runs until has(i) fails, so it works even when the total is unknown and the
    // progress shows only the page number.
    for (qsizetype i = 0; pages.has(i); ++i) {
        copy.pages.append(pages.at(i));
        if (progress) progress->step(int(i + 1));
    }
    if (progress) progress->end();
    return copy;
}

QString Document::displayTitle() const { return report::displayTitle(title); }

QString Document::proposedFileName() const
{
    constexpr int LongestStem = 150;  // well inside every file system's limit
    QString stem;
    // For example, the title Q1/Q2: Sales becomes Q1-Q2- Sales.pdf, and a title of only dots is
    // stripped to nothing and becomes Document.pdf.
    for (const QChar c : displayTitle()) {
        const bool unsafe = c.category() == QChar::Other_Control || QStringLiteral("/\\:*?\"<>|").contains(c);
        stem += unsafe ? QChar('-') : c;
    }
    while (stem.startsWith('.') || stem.startsWith(' ')) stem.remove(0, 1);  // no hidden file, no leading blank
    // The cut counts UTF-16 units; trimming after it drops a blank left at the cut.
    stem = stem.left(LongestStem).trimmed();
    if (stem.isEmpty()) stem = QStringLiteral("Document");
    return stem + QStringLiteral(".pdf");
}

}  // namespace report
