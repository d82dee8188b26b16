// The sample question bank of a new installation: enough questions for the
// first configuration, sound answers, sign pictures that load, and town
// routes that really lead through the towns' street maps.
// CTest labels: backend
#include "data/Categories.h"
#include "install/Installer.h"
#include "install/SampleBank.h"
#include "data/PictureDescriptions.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSet>
#include <cmath>

namespace {

struct StoredQuestion {
    QString category, question, questionIndex, fileName;
    QStringList answers;  // correct first
};

// Junctions are unordered pairs, so both orders are tried: a junction stored as (x, y) also
// answers a query for (y, x). A town with no junctions meets nothing.
bool meet(const SampleBank::Town& town, const QString& a, const QString& b)
{
    for (const auto& [x, y] : town.junctions)
        if ((a == x && b == y) || (a == y && b == x)) return true;
    return false;
}

// Linear search by exact name. It returns an empty string when no place matches, and the first
// entry wins when two places share a name.
QString streetOf(const SampleBank::Town& town, const QString& place)
{
    for (const auto& p : town.places)
        if (place == p.name) return p.street;
    return {};
}

// A route leads from one place to the other when each street meets the next.
bool leads(const SampleBank::Town& town, const QString& route, const QString& from, const QString& to)
{
    // A route is a list of street names joined by a comma and a space. "High Street, Mill Lane"
    // gives two streets, and a one-street route gives a single element that is both first and
    // last.
    const QStringList streets = route.split(", ");
    // The route must begin on the street of the starting place and end on the street of the
    // destination. A one-street route therefore leads only when both places stand on that street.
    if (streets.first() != streetOf(town, from) || streets.last() != streetOf(town, to)) return false;
    // Each neighbouring pair must meet at a junction: for "A, B, C" it checks A with B, then B
    // with C. One break fails the whole route.
    for (int i = 1; i < streets.size(); ++i)
        if (!meet(town, streets[i - 1], streets[i])) return false;
    return true;
}

}  // namespace

// Reads the installed bank once and checks it from several sides; every slot shares the same rows.
class TestSampleBank : public QObject {
    Q_OBJECT

    std::unique_ptr<TestInstallation> m_install;
    // Filled once in rowid order and then only read, so row i lines up with entry i of
    // SampleBank::entries().
    QList<StoredQuestion> m_bank;

private slots:
    void initTestCase()
    {
        m_install = std::make_unique<TestInstallation>(true);
        // ORDER BY rowid keeps the stored order, which theDatabaseHoldsTheBankAsWritten compares
        // position by position.
        QSqlQuery q = m_install->sql(
            "SELECT Q_CATEGORY, QUESTION, QUESTION_I, FILE_NAME, GOOD_ANS, BAD_ANS_1, BAD_ANS_2, "
            "BAD_ANS_3 FROM Questions ORDER BY rowid");
        while (q.next())
            m_bank << StoredQuestion{q.value(0).toString(),
                                     q.value(1).toString(),
                                     q.value(2).toString(),
                                     q.value(3).toString(),
                                     {q.value(4).toString(), q.value(5).toString(), q.value(6).toString(),
                                      q.value(7).toString()}};
        // An empty bank would let every loop below pass without checking anything, so the case
        // stops here.
        QVERIFY(!m_bank.isEmpty());
    }

    void cleanupTestCase() { m_install.reset(); }

    void everyCategoryHoldsHalfAgainTheDefaultPaper_data()
    {
        // clang-format off
        QTest::addColumn<QString>("letter");
        // One data row per category, named by its bank caption and carrying its letter.
        for (const auto& c : Categories::all()) QTest::newRow(qPrintable(c.bankCaption)) << QString(c.letter);
        // clang-format on
    }

    void everyCategoryHoldsHalfAgainTheDefaultPaper()
    {
        QFETCH(QString, letter);
        int held = 0;
        // The comparison adds 1 for each row of this category and 0 otherwise.
        for (const auto& q : m_bank) held += q.category == letter;
        const int drawn = DefaultConfiguration(letter.at(0)).questions;
        // The bank must hold at least one and a half times what the default paper draws, rounded
        // up. A paper of 35 needs 53, since 35 × 1.5 = 52.5 and the ceiling is 53.
        QVERIFY2(held >= std::ceil(drawn * 1.5),
                 qPrintable(QString("%1 holds %2, the default paper draws %3").arg(letter).arg(held).arg(drawn)));
    }

    void everyQuestionHasFourDistinctAnswers()
    {
        for (const auto& q : m_bank) {
            QVERIFY2(Categories::isCategoryLetter(q.category), qPrintable(q.question));
            QVERIFY(!q.question.trimmed().isEmpty());
            // QUESTION_I must equal the first 100 characters of the question, or the whole
            // question when it is shorter.
            QCOMPARE(q.questionIndex, q.question.left(100));
            QSet<QString> distinct;
            for (const QString& a : q.answers) {
                QVERIFY2(!a.trimmed().isEmpty(), qPrintable(q.question));
                // Answers are trimmed and lower-cased before counting, so "Stop" and " stop "
                // count as one and fail the check below.
                distinct << a.trimmed().toLower();
            }
            QVERIFY2(distinct.size() == 4, qPrintable("answers repeat: " + q.question));
        }
    }

    void theDatabaseHoldsTheBankAsWritten()
    {
        const QList<SampleBank::Entry> written = SampleBank::entries();
        // The counts are compared first, so the index loop below cannot run past the end of
        // m_bank.
        QCOMPARE(m_bank.size(), written.size());
        for (int i = 0; i < written.size(); ++i) {
            const auto& w = written[i];
            QCOMPARE(m_bank[i].question, w.question);
            QCOMPARE(m_bank[i].category, QString(w.category));
            // Whole-string equality with the written answers shows that none was shortened when
            // stored.
            QCOMPARE(m_bank[i].answers, (QStringList{w.correct, w.wrong1, w.wrong2, w.wrong3}));  // nothing cut
        }
    }

    void signageQuestionsShowTheirPictures()
    {
        QSet<QString> files;
        int pictures = 0;
        for (const auto& q : m_bank) {
            // Only category E carries a picture; every other question must have an empty
            // FILE_NAME.
            if (q.category != "E") {
                QCOMPARE(q.fileName, QString());
                continue;
            }
            ++pictures;
            const QFileInfo file(q.fileName);
            QVERIFY2(file.isAbsolute() && file.isFile(), qPrintable(q.fileName));
            // The picture must lie inside the data folder. The trailing "/" stops a sibling folder
            // whose name merely begins with the data folder's name from passing.
            QVERIFY(file.absoluteFilePath().startsWith(QDir(m_install->dataFolder()).absolutePath() + "/"));
            const QImage image(q.fileName);
            QVERIFY2(!image.isNull(), qPrintable(q.fileName));
            QVERIFY(image.width() <= 313 && image.height() <= 273);  // whole within the picture box
            // Described for applicants who cannot see it, without the answer's words.
            const QString described = PictureDescriptions::read(q.fileName);
            QVERIFY2(described.size() > 20, qPrintable(q.fileName));
            // The description must not contain the correct answer in any letter case, so hearing
            // it read does not give the answer away.
            QVERIFY2(!described.contains(q.answers.first(), Qt::CaseInsensitive), qPrintable(described));
            files << q.fileName;
        }
        // The set drops repeated paths, so its size equals the number of sign questions only when
        // no two questions share a file.
        QCOMPARE(files.size(), pictures);  // a picture of its own for each question
    }

    void townRoutesLeadThroughTheStreetMap()
    {
        for (const SampleBank::Town& town : SampleBank::towns()) {
            for (const SampleBank::Route& r : town.routes) {
                const QString where = QString("%1: %2 to %3").arg(town.name, r.from, r.to);
                // An unknown place gives an empty street, which no route could start or end on, so
                // both ends are checked first.
                QVERIFY2(!streetOf(town, r.from).isEmpty() && !streetOf(town, r.to).isEmpty(), qPrintable(where));
                QVERIFY2(leads(town, r.correct, r.from, r.to), qPrintable("correct route fails: " + where));
                // Every listed wrong route must fail, either by starting or ending on the wrong
                // street or by two neighbouring streets that never meet.
                for (const char* wrong : r.wrong)
                    QVERIFY2(!leads(town, wrong, r.from, r.to),
                             qPrintable(QString("wrong route leads: %1: %2").arg(where, wrong)));
            }
        }
    }

    void placeQuestionsNameTheRightStreet()
    {
        // Each place question's correct answer is the street the map gives it.
        int checked = 0;
        for (const SampleBank::Town& town : SampleBank::towns()) {
            // A zero placesCategory marks a town with no place questions.
            if (!town.placesCategory) continue;
            for (const auto& q : m_bank) {
                if (q.category != QString(town.placesCategory)) continue;
                QString place;
                // The place is recognised from the wording " is <name>?" or " for <name>."; when
                // several names match, the last one in the map's list is kept.
                for (const auto& p : town.places)
                    if (q.question.contains(QString(" is %1?").arg(p.name)) ||
                        q.question.contains(QString(" for %1.").arg(p.name)))
                        place = p.name;
                QVERIFY2(!place.isEmpty(), qPrintable(q.question));
                QCOMPARE(q.answers.first(), streetOf(town, place));
                ++checked;
            }
        }
        // At least 20 place questions must have been checked, so the test cannot pass by
        // recognising none.
        QVERIFY(checked >= 20);
    }

    void tooLongADataFolderIsRefusedBeforeAnythingIsWritten()
    {
        QTemporaryDir dir;
        QString folder = dir.path();
        while (folder.size() < 90) folder += "/long_folder_name";
        InstallOptions options;
        options.dataFolder = folder;
        options.workingDir = dir.filePath("work");
        options.accessPassword = options.fourthTestPassword = options.suitabilityPassword = QString("X");
        options.sampleBank = true;
        QString log;
        QTextStream out(&log);
        try {
            // RunInstall must throw here; reaching QFAIL means the installer accepted the folder.
            RunInstall(options, out);
            QFAIL("the installer accepted a data folder whose picture paths do not fit");
        } catch (const InstallError& e) {
            QVERIFY2(QString(e.what()).contains("Choose a shorter data folder"), e.what());
        }
        // The database file is absent afterwards, which shows the refusal came before anything was
        // written.
        QVERIFY(!QFile::exists(QDir(folder).filePath(InstallationFiles::Database)));
    }
};

CORVANE_TEST_MAIN(TestSampleBank)
#include "tst_sample_bank.moc"
