// The category table and date text: the lookups every other unit relies on.
// CTest labels: backend
#include "data/Categories.h"
#include "platform/db/Clock.h"
#include "platform/db/DateText.h"
#include "tests/support/TestSupport.h"

// These tests cover the fixed category table, its wording, and the reading and writing of date
// text against a settable clock.
class TestCategoriesDates : public QObject {
    Q_OBJECT
private slots:
    void slotsAndFields()
    {
        // A and E both map to slot 1, because suitability and knowledge tests number their
        // categories separately.
        QCOMPARE(Categories::slotOf('A'), 1);
        QCOMPARE(Categories::slotOf('E'), 1);  // both own slot 1
        QCOMPARE(Categories::slotOf('P'), 12);
        // letterFor counts from the first letter of the type: for K, slot 3 is G, after E at 1 and
        // F at 2.
        QCOMPARE(Categories::letterFor('S', 4), QChar('D'));
        QCOMPARE(Categories::letterFor('K', 3), QChar('G'));
        QCOMPARE(Categories::testTypeOf('D'), QChar('S'));
        QCOMPARE(Categories::testTypeOf('E'), QChar('K'));
        QCOMPARE(Categories::lettersOf('S'), QString("ABCD"));
        QCOMPARE(Categories::lettersOf('K'), QString("EFGHIJKLMNOP"));
        // Any type other than 'S', a blank included, gives the knowledge letters.
        QCOMPARE(Categories::lettersOf(' '), QString("EFGHIJKLMNOP"));  // any other type is a knowledge test
        // Suitability fields begin with "SU" and knowledge fields with "K", followed by the slot
        // and the given suffix.
        QCOMPARE(Categories::configField('S', 2, "PASS"), QString("SU_2_PASS"));
        QCOMPARE(Categories::configField('K', 12, "TIME"), QString("K_12_TIME"));
        QCOMPARE(Categories::resultField("RES", 7), QString("RES_7"));
        // The test takes a string: a letter outside the table, a small letter and an empty string
        // are all rejected.
        QVERIFY(!Categories::isCategoryLetter("Q"));
        QVERIFY(!Categories::isCategoryLetter("a"));
        QVERIFY(!Categories::isCategoryLetter(""));
        // An unknown letter has position 0.
        QCOMPARE(Categories::position('Q'), 0);
        // Sixteen categories: four suitability letters A–D and twelve knowledge letters E–P.
        QCOMPARE(Categories::all().size(), 16);
    }

    void wordings_data()
    {
        // clang-format off
        QTest::addColumn<QChar>("letter");
        QTest::addColumn<QString>("bank");
        QTest::addColumn<QString>("score");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("shortage");
        // Captions shown on widgets double the ampersand so Qt displays a single '&' rather than a
        // mnemonic; the summary label uses a single one. Category C has an empty failure name.
        QTest::newRow("C") << QChar('C') << "Suit Dates && Times" << " for Dates && Times" << "Dates & Times" << ""
                           << "Sorry, there are not enough Suitability Dates && Times questions...";
        QTest::newRow("G") << QChar('G') << "Routes - Brackmere" << " for Routes - Brackmere" << "Routes - Brackmere"
                           << "Brackmere Routes" << "Sorry, there are not enough Routes - Brackmere questions...";
        QTest::newRow("O") << QChar('O') << "PoI - Yarrowfleet" << " for PoI - Yarrowfleet" << "Points of Interest - Yarrowfleet"
                           << "Yarrowfleet PoI" << "Sorry, there are not enough PoI - Yarrowfleet questions...";
        QTest::newRow("P") << QChar('P') << "Conds, Law && Equality" << " for Conds, Law && Equality" << "Conds, Law & Equality"
                           << "Conditions, Law & Equality" << "Sorry, there are not enough Conds, Law && Equality questions...";
        // clang-format on
    }
    void wordings()
    {
        QFETCH(QChar, letter);
        const auto& c = Categories::byLetter(letter);
        // QTEST compares the field with the named column of the current row.
        QTEST(c.bankCaption, "bank");
        QTEST(c.scoreLine, "score");
        QTEST(c.summaryLabel, "summary");
        QTEST(c.failureName, "failure");
        QTEST(c.shortageMessage, "shortage");
    }

    // Two-digit years fall in the hundred years that begin 50 years back.
    void dateText_data()
    {
        // clang-format off
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("read");
        // With today in 2024, two-digit years fall in 1974 to 2073. So 73 reads as 2073, 74 as
        // 1974, and 05 as 2005.
        QTest::newRow("05 in 2024") << QDate(2024, 6, 1) << "01/01/05" << QDate(2005, 1, 1);
        QTest::newRow("75 in 2024") << QDate(2024, 6, 1) << "01/01/75" << QDate(1975, 1, 1);
        QTest::newRow("73 in 2024") << QDate(2024, 6, 1) << "01/01/73" << QDate(2073, 1, 1);
        QTest::newRow("74 in 2024") << QDate(2024, 6, 1) << "01/01/74" << QDate(1974, 1, 1);
        QTest::newRow("four digits") << QDate(2024, 6, 1) << "29/02/1960" << QDate(1960, 2, 29);
        // Day and month alone take the year of the clock's today.
        QTest::newRow("day and month only") << QDate(2024, 6, 1) << "3/7" << QDate(2024, 7, 3);
        // A date that does not exist, text with letters, and an empty entry all give no date.
        QTest::newRow("not a date") << QDate(2024, 6, 1) << "31/02/2024" << QDate();
        QTest::newRow("letters") << QDate(2024, 6, 1) << "1st May" << QDate();
        QTest::newRow("empty") << QDate(2024, 6, 1) << "" << QDate();
        // clang-format on
    }
    void dateText()
    {
        QFETCH(QDate, today);
        QFETCH(QString, typed);
        QFETCH(QDate, read);
        Clock::setToday(today);
        // parse returns an optional; value_or maps a failed parse to an invalid QDate, matching
        // the rows that expect none.
        const auto parsed = DateText::parse(typed);
        QCOMPARE(parsed.value_or(QDate()), read);
        // Each date that parses must read back the same after a round trip through format.
        if (read.isValid()) QCOMPARE(DateText::parse(DateText::format(read)).value(), read);
        Clock::useSystemClock();
    }

    // Dates are written day first, with two-digit day and month and a four-digit year.
    void shortDateFormatOfTheWorkstation() { QCOMPARE(DateText::format(QDate(2024, 3, 9)), QString("09/03/2024")); }
};

CORVANE_TEST_MAIN(TestCategoriesDates)
#include "tst_categories_dates.moc"
