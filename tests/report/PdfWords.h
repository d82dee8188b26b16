#pragma once
// The words of a written PDF file where pdftotext -bbox finds them, for the
// tests that check a document's positions in the file itself.
#include "platform/report/Document.h"
#include "platform/report/Renderer.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <optional>

struct PdfWord {
    QString text;
    double top, left;  // mm from the top-left corner of the printable area
};

// Writes the document to a PDF file and reads back the words of one page;
// nothing when pdftotext is not installed.
inline std::optional<QList<PdfWord>> pdfWordsOf(const report::Document& document, int pageIndex = 0)
{
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdftotext.isEmpty()) return std::nullopt;
    QTemporaryDir dir;
    const QString file = dir.filePath("document.pdf");
    report::writePdf(document, file);
    QProcess p;
    p.start(pdftotext, {"-bbox", "-enc", "UTF-8", "-f", QString::number(pageIndex + 1), "-l",
                        QString::number(pageIndex + 1), file, "-"});
    p.waitForFinished(30000);
    QList<PdfWord> words;
    static const QRegularExpression word(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" yMax="[\d.]+">([^<]*)</word>)re");
    const double mmPerPoint = 25.4 / 72;
    for (const auto& m : word.globalMatch(QString::fromUtf8(p.readAllStandardOutput())))
        words.append({m.captured(3).replace("&amp;", "&"),
                      m.captured(2).toDouble() * mmPerPoint - document.setup.marginsMm.top(),
                      m.captured(1).toDouble() * mmPerPoint - document.setup.marginsMm.left()});
    return words;
}

// Every place where the words of `text` stand in a row on the page: the first word's corner.
inline QList<PdfWord> findWords(const QList<PdfWord>& words, const QString& text)
{
    QList<PdfWord> found;
    const QStringList wanted = text.split(' ', Qt::SkipEmptyParts);
    for (int i = 0; i + wanted.size() <= words.size(); ++i) {
        bool all = true;
        for (int k = 0; k < wanted.size() && all; ++k)
            all = words[i + k].text == wanted[k] && qAbs(words[i + k].top - words[i].top) < 0.5;
        if (all) found << words[i];
    }
    return found;
}

// Whether `text` stands within a millimetre of top/left (a negative left: anywhere
// on that line); pdftotext measures a word from its glyphs' box, not the
// element's. Otherwise `where` says where it was found.
inline bool standsAt(const QList<PdfWord>& words, const QString& text, double top, double left, QString* where)
{
    QStringList places;
    for (const PdfWord& w : findWords(words, text)) {
        if (qAbs(w.top - top) < 1.0 && (left < 0 || qAbs(w.left - left) < 1.0)) return true;
        places << QString("%1/%2").arg(w.top).arg(w.left);
    }
    *where = QString("%1 expected at %2/%3, found at: %4").arg(text).arg(top).arg(left).arg(places.join(", "));
    return false;
}
