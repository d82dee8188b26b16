// What a list reads of a cursor on a real database: rows around the current
// one found by key, moves by a number of rows, the sample of keys, and the
// screen a search reads for the list that follows it.
// CTest labels: backend
#include "platform/db/Clock.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/ListReader.h"
#include "tests/support/TestSupport.h"

#include <algorithm>
#include <optional>

class TestDbListReader : public QObject {
    Q_OBJECT

    std::unique_ptr<TestInstallation> inst;
    DataModule* dm = nullptr;

    void addTest(const QString& surname, const QString& dvla, const QString& date)
    {
        inst->sql(
            "INSERT INTO Tests (SURNAME, FORENAME, DVLA_NO, TEST_TYPE, TEST_DATE, RESULT) VALUES (?, 'A', ?, 'K', ?, "
            "'Fail')",
            {surname, dvla, date});
    }

private slots:
    void init()
    {
        Clock::setToday(QDate(2024, 6, 15));
        inst = std::make_unique<TestInstallation>();
        dm = inst->startDataModule();
    }
    void cleanup() { inst.reset(); }

    // Lists move by key: the neighbours read around a row, moves by a number
    // of rows, going back to a key and the comparison of keys in memory must
    // all agree with the order the index gives, for every index (mixed case,
    // an empty date, equal first keys).
    void keyedMovesFollowEveryIndex()
    {
        const char* names[] = {"Smith", "smith", "Adams", "Smith", "Young", "Brown", "Smith", "adams"};
        for (int i = 0; i < 8; ++i)
            addTest(names[i], QString("D%1").arg(i % 3),
                    i == 5 ? QString("") : QDate(2024, 1, 1 + i % 4).toString(Qt::ISODate));
        db::Table* t = dm->TestFile;
        db::ListReader list(t);
        for (const char* index : {"Names", "DVLA_No", "Test_Date"}) {
            t->setIndexName(index);
            t->open();
            QList<db::Record> all;
            for (t->first(); !t->eof(); t->next()) all << t->currentRecord();
            QCOMPARE(all.size(), 8);
            for (int i = 0; i + 1 < all.size(); ++i)
                QVERIFY2(list.compareKeys(t->keyOf(all.at(i)), t->keyOf(all.at(i + 1))) < 0, index);
            const db::KeySample sample = list.sampleKeys(100);
            QCOMPARE(sample.rows, qint64(8));
            QCOMPARE(sample.keys.size(), 8);
            for (int position = 0; position < 8; ++position) {
                QCOMPARE(sample.keys.at(position), t->keyOf(all.at(position)));
                t->gotoKey(t->keyOf(all.at(position)));
                QCOMPARE(t->currentRecord().rowId, all.at(position).rowId);
                const QList<db::Record> before = list.fetchBefore(3);
                QCOMPARE(before.size(), qMin(3, position));
                for (int i = 0; i < before.size(); ++i) QCOMPARE(before.at(i).rowId, all.at(position - 1 - i).rowId);
                const QList<db::Record> from = list.fetchFromCurrent(3);
                QCOMPARE(from.size(), qMin(3, 8 - position));
                for (int i = 0; i < from.size(); ++i) QCOMPARE(from.at(i).rowId, all.at(position + i).rowId);
                for (int distance : {-9, -3, -1, 1, 2, 9}) {
                    t->gotoKey(t->keyOf(all.at(position)));
                    t->moveBy(distance);
                    const int expected = std::clamp(position + distance, 0, 7);
                    QCOMPARE(t->currentRecord().rowId, all.at(expected).rowId);
                    QCOMPARE(t->eof(), position + distance > 7);
                    QCOMPARE(t->bof(), position + distance < 0);
                }
            }
            t->close();
        }
        // A key whose row another program deleted leads to the row that followed it.
        t->setIndexName("Names");
        t->open();
        t->next();
        const db::Table::RowKey gone = t->keyOf(t->currentRecord());
        const qint64 goneRow = t->currentRecord().rowId;
        t->next();
        const qint64 following = t->currentRecord().rowId;
        inst->sql("DELETE FROM Tests WHERE rowid = ?", {goneRow});
        t->gotoKey(gone);
        QCOMPARE(t->currentRecord().rowId, following);
        t->close();
    }

    // The keys compared in memory order text as the database does: by
    // character (as UTF-8 orders it, where a character beyond U+FFFF comes
    // after U+E000-U+FFFF, though its UTF-16 comes before), with only the
    // ASCII letters folded. A scroll bar placed by a wrong order jumps.
    void keysInMemoryOrderTextAsTheDatabaseDoes()
    {
        const QStringList names = {
            QString("Smith\U0001F600"), QString("Smith\uFFFD"), QString("Smith\uE000"), QString("Smith\u4E2D"),
            QString("smith"),           QString("SMITHS"),      QString("Smit"),        QString("Smith\u00E9"),
            QString("Smith\U0001F600a")};
        for (int i = 0; i < names.size(); ++i) addTest(names.at(i), QString("D%1").arg(i), "2024-01-01");
        db::Table* t = dm->TestFile;
        db::ListReader list(t);
        t->open();
        QList<db::Record> all;
        for (t->first(); !t->eof(); t->next()) all << t->currentRecord();
        QCOMPARE(all.size(), names.size());
        for (int i = 0; i < all.size(); ++i)
            for (int j = 0; j < all.size(); ++j) {
                const int c = list.compareKeys(t->keyOf(all.at(i)), t->keyOf(all.at(j)));
                QVERIFY2((c < 0) == (i < j) && (c == 0) == (i == j),
                         qPrintable(all.at(i).text("SURNAME") + " / " + all.at(j).text("SURNAME")));
            }
    }

    // A list that follows searches reads its screen with the search; the
    // found row's other fields are read when asked for, as the database
    // holds them then, and a row gone meanwhile is refused at its post.
    void aSearchForAListReadsItsScreenAndTheRestOfTheRowOnDemand()
    {
        for (const char* name : {"Adams", "Brown", "Clark", "Davis", "Evans", "Foster"})
            addTest(name, QString("D-%1").arg(name), "2024-01-01");
        db::Table* t = dm->TestFile;
        t->open();
        const auto surnames = [](const QList<db::Record>& rows) {
            QStringList names;
            for (const db::Record& r : rows) names << r.text("SURNAME");
            return names;
        };
        // The list keeps what each search read for it.
        std::optional<db::RowsAround> readAhead;
        db::ListReader list(t, [&](db::RowsAround rows) { readAhead = std::move(rows); });
        const auto kept = [&] { return readAhead ? &*readAhead : nullptr; };
        list.setReadAhead(1, 3);
        t->findNearest("c");
        QVERIFY(readAhead && readAhead->standFor(*t));
        QCOMPARE(surnames(readAhead->after), QStringList({"Clark", "Davis", "Evans"}));
        QCOMPARE(surnames(list.fetchFromCurrent(3, kept())), QStringList({"Clark", "Davis", "Evans"}));
        QCOMPARE(surnames(list.fetchBefore(1, kept())), QStringList({"Brown"}));
        // A list that wants more than one row above has them read with the search too.
        list.setReadAhead(3, 3);
        t->findNearest("c");
        QCOMPARE(surnames(readAhead->before), QStringList({"Brown", "Adams"}));
        QCOMPARE(surnames(list.fetchBefore(3, kept())), QStringList({"Brown", "Adams"}));
        QCOMPARE(surnames(list.fetchFromCurrent(3, kept())), QStringList({"Clark", "Davis", "Evans"}));
        list.setReadAhead(1, 3);
        inst->sql("UPDATE Tests SET NI_NO = 'AB123456C' WHERE SURNAME = 'Clark'");
        QCOMPARE(t->fieldByName("NI_NO")->asString(), QString("AB123456C"));
        QCOMPARE(t->fieldByName("DVLA_NO")->asString(), QString("D-Clark"));

        // Near the end there are fewer rows than asked, and the screen says so.
        t->findNearest("F");
        QCOMPARE(surnames(list.fetchFromCurrent(3, kept())), QStringList({"Foster"}));
        QVERIFY(readAhead->standFor(*t));
        QCoreApplication::processEvents();  // what was read with the search is let go
        QVERIFY(!readAhead->standFor(*t));

        t->findNearest("D");
        inst->sql("DELETE FROM Tests WHERE SURNAME = 'Davis'");
        QCOMPARE(t->fieldByName("SURNAME")->asString(), QString("Davis"));
        t->edit();
        t->fieldByName("FORENAME")->setAsString("Mine");
        QVERIFY_THROWS_EXCEPTION(db::DatabaseError, t->post());
        t->cancel();
        QCoreApplication::processEvents();
        QCOMPARE(surnames(list.fetchFromCurrent(2, kept())), QStringList({"Evans", "Foster"}));
        QCOMPARE(t->recordCount(), 5);
    }
};

CORVANE_TEST_MAIN(TestDbListReader)
#include "tst_db_list_reader.moc"
