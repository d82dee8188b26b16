/*
 * Turns the written bank into database rows and sign pictures. entries() gathers the suitability,
 * knowledge and town questions as Entry values. drawPictures first refuses a data folder whose
 * picture paths would be too long, then draws each distinct sign picture and its description.
 * addQuestions inserts every entry on a connection whose transaction the caller holds, and install
 * runs the same steps with its own connection and its own BEGIN and COMMIT. Pictures and rows
 * agree because checkDataFolder, drawSigns and addQuestions all build each picture's path with
 * signPath.
 */
#include "install/SampleBank.h"

#include "data/Fields.h"
#include "data/PictureDescriptions.h"
#include "data/Schema.h"
#include "install/InstallConnection.h"
#include "install/InstallError.h"
#include "install/InstallPictures.h"
#include "install/SignPictures.h"

#include <QDir>
#include <QSet>
#include <QTextStream>

namespace {

// Only checkDataFolder uses this width, so a data folder that is too long is refused before any
// folder or picture is made.
const int FileNameWidth = 100;  // FILE_NAME

// The UTF-8 pointers become QStrings, and wrong[0] to wrong[2] become wrong1 to wrong3 in order. A
// question with no sign (nullptr) gets an empty sign, which is how drawSigns and addQuestions
// recognise a text question.
SampleBank::Entry entryOf(const SampleBank::Question& q)
{
    return {QChar(q.category),
            QString::fromUtf8(q.text),
            QString::fromUtf8(q.correct),
            QString::fromUtf8(q.wrong[0]),
            QString::fromUtf8(q.wrong[1]),
            QString::fromUtf8(q.wrong[2]),
            q.sign ? QString::fromUtf8(q.sign) : QString()};
}

// Our own text must fit its column whole: a cut answer would be a wrong one.
const QString& fitted(const QString& value, const char* column)
{
    // The width is read from the schema's Questions table, so the check follows the column
    // definition. A width of zero or less means no limit is checked here; otherwise, for example,
    // a 101-character answer against a width of 100 throws instead of being cut.
    const db::ColumnDef* c = corvaneSchema().table(table::Questions)->column(column);
    if (c->width > 0 && value.size() > c->width)
        throw InstallError(
            QString("A sample question does not fit %1 (%2 characters): %3").arg(column).arg(c->width).arg(value));
    // The same reference comes back, so the call can sit inline in the value list of an insert.
    return value;
}

void drawSigns(const QList<SampleBank::Entry>& bank, const QString& dataFolder, QTextStream& out)
{
    // mkpath also makes any missing parent folders, and it succeeds when the folder already
    // exists.
    if (!QDir().mkpath(SampleBank::signFolder(dataFolder)))
        throw InstallError("Cannot create the folder " + SampleBank::signFolder(dataFolder));
    // Several questions may name the same sign; this set makes sure each picture and its
    // description are handled only once.
    QSet<QString> drawn;
    for (const auto& e : bank) {
        if (e.sign.isEmpty() || drawn.contains(e.sign)) continue;
        const QString path = SampleBank::signPath(dataFolder, e.sign);
        // A picture already there may be the council's own: it is kept.
        InstallPictures::keepOrDraw(path, "PNG", [&] { return SignPictures::draw(e.sign); }, out);
        // Its description, for applicants who cannot see it; a council's own is kept.
        if (PictureDescriptions::read(path).isEmpty()) {
            // A runtime_error from writing the description is thrown again as an InstallError with
            // the same message, the one error type the rest of this file throws.
            try {
                PictureDescriptions::write(path, SignPictures::description(e.sign));
            } catch (const std::runtime_error& failure) {
                throw InstallError(QString::fromStdString(failure.what()));
            }
        }
        // The sign is recorded only after both its picture and its description are done, so a
        // later question naming it is skipped.
        drawn << e.sign;
    }
}

}  // namespace

// The order is suitability, then knowledge, then town questions, and addQuestions inserts rows in
// this same order.
QList<SampleBank::Entry> SampleBank::entries()
{
    QList<Entry> all;
    for (const Question& q : suitabilityQuestions()) all << entryOf(q);
    for (const Question& q : knowledgeQuestions()) all << entryOf(q);
    all << townEntries();
    return all;
}

// A relative data folder is resolved against the current directory, so the stored paths are
// absolute.
QString SampleBank::signFolder(const QString& dataFolder) { return QDir(dataFolder).absoluteFilePath("signs"); }

QString SampleBank::signPath(const QString& dataFolder, const QString& sign)
{
    // Native separators are used, so the length checked in checkDataFolder matches the FILE_NAME
    // value that is stored. For example, data folder D:/Bank and sign stop give
    // D:\Bank\signs\stop.png.
    return QDir::toNativeSeparators(QDir(signFolder(dataFolder)).absoluteFilePath(sign + ".png"));
}

void SampleBank::checkDataFolder(const QString& dataFolder)
{
    for (const QString& sign : SignPictures::names()) {
        const QString path = signPath(dataFolder, sign);
        if (path.size() > FileNameWidth)
            throw InstallError(
                QString("The data folder's path is too long for the sample bank: the path of its picture "
                        "%1 has %2 characters, but a question's picture path may have at most %3. "
                        "Choose a shorter data folder.")
                    .arg(path)
                    .arg(path.size())
                    .arg(FileNameWidth));
    }
}

void SampleBank::drawPictures(const QString& dataFolder, QTextStream& out)
{
    // The check comes first, so a folder that is too long fails before the signs folder or any
    // picture exists.
    checkDataFolder(dataFolder);
    drawSigns(entries(), dataFolder, out);
}

int SampleBank::addQuestions(InstallConnection& c, const QString& dataFolder)
{
    const QList<Entry> bank = entries();
    const QString failure = "Loading the sample question bank failed";
    using namespace field::questions;
    // The eight placeholders follow the column list in order, and the value list at the exec below
    // must keep that same order.
    const QString insert = QString("INSERT INTO %1 (%2) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
                               .arg(table::Questions, QStringList{QUESTION_I, QUESTION, GOOD_ANS, BAD_ANS_1, BAD_ANS_2,
                                                                  BAD_ANS_3, Q_CATEGORY, FILE_NAME}
                                                          .join(", "));
    for (const Entry& e : bank) {
        // A text question gets an empty but non-null QString for its picture path.
        const QString file = e.sign.isEmpty() ? QString("") : signPath(dataFolder, e.sign);
        // QUESTION_I holds only the first 100 characters of the question, while QUESTION holds all
        // of it. The answers and the path go through fitted and must fit whole. The category is
        // sent as a one-character string.
        c.exec(insert, failure,
               {e.question.left(100), e.question, fitted(e.correct, GOOD_ANS), fitted(e.wrong1, BAD_ANS_1),
                fitted(e.wrong2, BAD_ANS_2), fitted(e.wrong3, BAD_ANS_3), QString(e.category),
                fitted(file, FILE_NAME)});
    }
    // The count is the bank's size, that is, the number of inserts issued, and reportLoaded prints
    // it.
    return bank.size();
}

void SampleBank::reportLoaded(int questions, const QString& dataFolder, QTextStream& out)
{
    // The folder is printed with native separators, in the same form as the stored paths.
    out << "Loaded the sample question bank: " << questions << " questions, sign pictures in "
        << QDir::toNativeSeparators(signFolder(dataFolder)) << "\n";
}

void SampleBank::install(const QString& databasePath, const QString& dataFolder, QTextStream& out)
{
    // Pictures are drawn before the database is touched, and a picture already on disk is kept.
    drawPictures(dataFolder, out);
    int questions = 0;
    {
        InstallConnection c("corvane-sample-bank", databasePath);
        const QString failure = "Loading the sample question bank failed";
        // Every row goes in between this BEGIN and the COMMIT below, so the bank is written in one
        // transaction.
        c.exec("BEGIN", failure);
        questions = addQuestions(c, dataFolder);
        c.exec("COMMIT", failure);
    }
    reportLoaded(questions, dataFolder, out);
}
