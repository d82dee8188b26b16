#include "reports/QuestionStatisticsCsv.h"

#include <QRegularExpression>
#include <QSaveFile>
#include <stdexcept>

namespace {

// A field quoted where a comma, a quotation mark or a line break would end it.
QString field(const QString& text)
{
    if (!text.contains(QRegularExpression(R"([",\r\n])"))) return text;
    QString quoted = text;
    return '"' + quoted.replace('"', "\"\"") + '"';
}

// A text from the bank that a spreadsheet would run as a formula ("=", "+",
// "-", "@") is kept as text by a leading apostrophe.
QString bankText(const QString& text)
{
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    return !text.isEmpty() && formulaStarts.contains(text.front()) ? "'" + text : text;
}

QString row(const QStringList& fields)
{
    QStringList out;
    for (const QString& f : fields) out << field(f);
    return out.join(',') + "\r\n";
}

}  // namespace

QByteArray QuestionStatisticsCsv(const StatisticsRun& run)
{
    const QList<StatisticsText::FigureColumn>& figures = StatisticsText::figureColumns();
    QStringList header{"Category", "Question"};
    for (const auto& column : figures) header << column.heading;
    header << "Review"
           << "Reason"
           << "Right answer"
           << "Wrong answer 1"
           << "Wrong answer 2"
           << "Wrong answer 3";

    QString text = QChar(0xFEFF) + row(header);
    for (const QuestionStatistics& q : run.questions) {
        QStringList fields{StatisticsText::categoryHeading(q), bankText(q.question)};
        for (const auto& column : figures) fields << column.text(q);
        const QuestionStatistics::Review review = q.review();
        fields << (review.needed() ? "Review" : "") << review.inWords().join("; ");
        for (int answer = 0; answer < 4; ++answer) fields << bankText(q.bankAnswers.value(answer));
        text += row(fields);
    }
    return text.toUtf8();
}

void WriteQuestionStatisticsCsv(const StatisticsRun& run, const QString& fileName)
{
    QSaveFile file(fileName);
    const auto failed = [&] {
        return std::runtime_error(
            QString("The CSV file %1 could not be written: %2").arg(fileName, file.errorString()).toStdString());
    };
    if (!file.open(QIODevice::WriteOnly)) throw failed();
    const QByteArray content = QuestionStatisticsCsv(run);
    // Uncommitted, the file goes with its writer and the earlier one stays.
    if (file.write(content) != content.size() || !file.commit()) throw failed();
}
