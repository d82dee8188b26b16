// The six certificates and letters, the choice among them and where they print.
// CTest labels: backend
#include "tests/report/PlacedItems.h"
#include "tests/support/TestSupport.h"

#include "data/InstallationFiles.h"
#include "data/InstallationSettings.h"
#include "data/SharedValues.h"
#include "install/Installer.h"
#include "platform/db/Clock.h"
#include "platform/db/Table.h"
#include "platform/report/Report.h"
#include "platform/report/TextMeasure.h"
#include "reports/Certificate.h"
#include "reports/CertificatePrinting.h"

#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>

using report::PlacedItem;

namespace {

// The re-print's way to the routines: the current row of the tests cursor
// as a value, printed to PrintTarget.
QString PrintTarget;
// Each call reads whichever row makeCurrent last moved the TestFile cursor to, so a test calls it
// again after every makeCurrent and never keeps an older result.
PrintedTest currentTest() { return PrintedTest::fromRow(*dmDriver->TestFile); }
// Both contexts read PrintTarget when they are built. A test that assigns PrintTarget before
// printing steers only the prints that follow, and init puts it back to "S" before each test.
CertificateContext reprint() { return CertificateContext::reprint(PrintTarget); }
CertificateContext atMarking() { return CertificateContext::atMarking(PrintTarget); }

// Colours are compared exactly with a placed item's style colour: black for ordinary text, green
// for certificate headings and blue for the underlined e-mail line.
const QColor Black(0, 0, 0), Green(0, 128, 0), Blue(0, 0, 255);

// The defaults describe one failed knowledge-test row of a single applicant, and the Date, Name
// and Dvla constants below are these same values in printed form. Each test changes only the
// fields it checks.
struct TestRow {
    QString forename = "JOHN";
    QString surname = "SMITH";
    QString niNo = "AB123456C";
    QString dvlaNo = "SMITH801234J99AB";
    QString type = "K";
    QString result = "Fail";
    QString newCourse = "N";
    QDate date = QDate(2025, 3, 14);
    // Keys are the slot numbers n of the RES_n columns. insert adds one column per entry, so slots
    // left out here are not part of the INSERT at all.
    QMap<int, QString> results;  // RES_n
    std::optional<int> number;   // UNIQUE_NO; none for a row never marked
};

// One text the layout must place, with top/left in mm of the item's box on the printable area. By
// default it is 11-point, regular and black. A memoWidth of 0 leaves the box width unchecked.
struct ExpectedText {
    QString text;
    double top, left;
    double points = 11;
    bool bold = false;
    QColor colour = Black;
    double memoWidth = 0;  // a paragraph block of this width
};

// Shared by pictures and rules. A picture matches when its path ends in "/" plus fileName. A rule
// is drawn from left to left + width at height top.
struct ExpectedBox {
    QString fileName;  // pictures; empty for lines
    double top, left, width, height;
};

// dateSlots is the number of text items equal to the printed test date: 3 on the pass letters
// (letter date, certificate and office copy) and 1 on the others.
struct ExpectedLayout {
    QList<ExpectedText> texts;
    QList<ExpectedBox> pictures;
    QList<ExpectedBox> rules;  // horizontal lines: height 0
    int dateSlots = 1;
};

// Certificates are checked against their described places a little more loosely.
constexpr double CertificateToleranceMm = 0.5;

// Positions on certificates are compared within 0.5 mm, not the 0.3 mm of PlaceToleranceMm.
bool near(double a, double b) { return nearMm(a, b, CertificateToleranceMm); }

// Finds the first text item with exactly this text whose box corner lies inside the given ranges,
// each widened by 0.5 mm. For example, a top range of 70.1 to 70.6 accepts tops from 69.6 to 71.1.
// A range whose ends are equal acts as a point with 0.5 mm either side.
const PlacedItem* textIn(const report::Page& page, const QString& text, double topFrom, double topTo, double leftFrom,
                         double leftTo)
{
    for (const PlacedItem& item : page.items)
        if (item.kind == PlacedItem::Kind::Text && item.text == text && item.rectMm.top() >= topFrom - 0.5 &&
            item.rectMm.top() <= topTo + 0.5 && item.rectMm.left() >= leftFrom - 0.5 &&
            item.rectMm.left() <= leftTo + 0.5)
            return &item;
    return nullptr;
}

// QStringList::count counts only elements equal to the whole string, so a text that merely
// contains it is not counted.
int countText(const report::Page& page, const QString& text) { return int(page.texts().count(text)); }

// The row's default date in the day/month/year form the letters print, and the default forename
// and surname joined by one space.
const QString Date = "14/03/2025";
const QString Name = "JOHN SMITH";
const QString Dvla = "SMITH801234J99AB";
const QString OnBehalf = "On behalf of Calvering District Council";

// The first body paragraph of the first and second knowledge failure letters, with the
// installation's section telephone inserted mid-sentence.
QString failureRetake(const QString& telephone)
{
    return "In respect of your application for a Taxi Drivers Licence, I regret to inform you that you have failed the "
           "Council's Knowledge Test. In order for you to re-take the test you will need to allow 14 days to elapse. As "
           "soon as this date has passed and you feel ready to take the test again please contact the licensing office on " +
           telephone +
           " to make a mutually convenient appointment and pay the relevant fee. Please note that once the fee has been "
           "paid, this is not refundable.";
}
// The closing paragraph shared by the suitability failure letter and all three knowledge failure
// letters.
const QString Queries =
    "If you have any further queries please do not hesitate to contact me on the above telephone number.";

// For one routine name, builds the texts, pictures, rules and date count expected beyond the
// letterhead and footer every page shares. The layout test checks all of them, while the PDF test
// uses only texts 0 and 2, the date and the heading, which every branch puts in those places.
ExpectedLayout expectedLayout(const QString& name, const InstallationSettings& s)
{
    ExpectedLayout e;
    const QString tel = s.sectionTelephone;
    // The suitability pass: a letter, then a green certificate, then an office copy below a rule
    // that ends in a tick box.
    if (name == "SuitPass1") {
        e.dateSlots = 3;
        e.texts = {
            {Date, 77.8, 19.6},
            {"Dear JOHN SMITH", 87.6, 19.6},
            {"TAXI SUITABILITY TEST", 97.1, 19.6, 11, true},
            {"I am pleased to advise that you have passed the taxi suitability test. You will now receive a full "
             "application pack to apply for a Hackney Carriage / Private Hire Drivers Licence. Please note that the sum "
             "already paid is non refundable.\n\nIt is important to read the application pack and the Hackney Carriage / "
             "Private Hire Policy before applying. To further your application the knowledge test fee is payable per test "
             "and this is required at the time of booking.",
             103.2, 19.6, 11, false, Black, 157.7},
            {"SUITABILITY TAXI TEST", 139.2, 108.5, 14, true, Green},
            {"PASS CERTIFICATE", 145.8, 113.8, 14, true, Green},
            {"Date Taken:", 159.5, 19.6},
            {Date, 159.5, 56.9},
            {"Name:", 167.0, 19.6},
            {Name, 167.0, 56.9},
            {"DVLA Number:", 174.6, 19.6},
            {Dvla, 174.6, 56.9},
            {"Issued By:", 189.2, 115.1},
            {OnBehalf, 194.5, 115.1},
            {"(OFFICE COPY)", 207.2, 86.0, 10, true},
            {"SUITABILITY TAXI TEST PASS CERTIFICATE", 212.5, 61.6, 10, true},
            {"Pass Date:", 220.7, 19.6, 10},
            {Date, 220.7, 57.1, 10},
            {"Name:", 224.9, 19.6, 10},
            {Name, 224.9, 57.1, 10},
            {"DVLA Number:", 228.9, 19.6, 10},
            {Dvla, 228.9, 57.1, 10},
            {"Full application pack issued", 236.3, 19.6, 10},
            {"I.D. Seen ..............................................", 236.3, 83.9, 10},
            {"Receipt ................................ Initials ..........................", 243.4, 19.6, 10}};
        // The small letterhead heads the certificate, and the issuing officer's signature stands
        // to the right of "Issued By:".
        e.pictures = {{InstallationFiles::SmallLetterhead, 139.2, 17.2, 69.8, 21.2},
                      {InstallationFiles::IssuingOfficerSignature, 179.7, 137.6, 19.3, 13.2}};
        // A single rule above the office copy: it starts 28.6 mm in and is 138.9 mm long, so it
        // ends at 167.5 mm.
        e.rules = {{{}, 204.8, 28.6, 138.9, 0}};
    } else if (name == "SuitFail") {
        e.texts = {
            {Date, 80.7, 19.6},
            {"Dear JOHN SMITH", 90.5, 19.6},
            {"SUITABILITY TEST - FAILURE NOTICE", 100.0, 19.6, 11, true},
            {"In respect of your request for a Taxi Drivers Licence application, I regret to inform you that you "
             "have failed the Council's Suitability Test.  In order for you to re-take the test you will need to "
             "allow 14 days to elapse, after which time, a further fee of £35 is payable before an appointment can "
             "be made.\n\nIf you wish to make an appointment please contact the Licensing Department on " +
                 tel + " to make a mutually convenient appointment.\n\n" + Queries + "\n\nYours sincerely",
             108.7, 19.3, 11, false, Black, 162.2},
            {s.licensingOfficer, 186.3, 19.3},
            {"Licensing Officer", 191.6, 19.3, 11, true}};
        // A single signature above the licensing officer's name and title.
        e.pictures = {{InstallationFiles::LicensingOfficerSignature, 170.1, 19.3, 26.5, 13.2}};
    } else if (name == "KnowPass") {
        e.dateSlots = 3;
        e.texts = {
            {Date, 79.4, 19.8},
            {"Dear JOHN SMITH", 89.2, 19.8},
            {"TAXI KNOWLEDGE TEST", 98.7, 19.8, 11, true},
            {"I am pleased to advise that you have passed the Calvering District Council Taxi Knowledge Test. Your "
             "application will now be processed further.",
             108.5, 19.8, 11, false, Black, 163.0},
            {"TAXI KNOWLEDGE TEST PASS CERTIFICATE", 147.9, 43.1, 14, true, Green},
            {"Pass Date:", 158.8, 19.8},
            {Date, 158.8, 57.1},
            {"Name:", 164.3, 19.8},
            {Name, 164.3, 57.1},
            {"DVLA Number:", 169.9, 19.8},
            {Dvla, 169.9, 57.1},
            {"Issued By:", 184.2, 115.1},
            {OnBehalf, 189.4, 115.1},
            {"TAXI KNOWLEDGE TEST PASS CERTIFICATE (OFFICE COPY)", 209.6, 48.4, 10, true, Green},
            {"Pass Date:", 218.8, 19.8, 10},
            {Date, 218.8, 57.1, 10},
            {"Name:", 224.4, 19.8, 10},
            {Name, 224.4, 57.1, 10},
            {"DVLA Number:", 229.9, 19.8, 10},
            {Dvla, 229.9, 57.1, 10},
            {"Issued By:", 237.1, 115.4, 10},
            {OnBehalf, 242.4, 115.4, 10}};
        // The issuing officer's signature appears twice, once on the certificate and once on the
        // office copy, beside the seal and the small letterhead.
        e.pictures = {{InstallationFiles::Seal, 123.8, 156.9, 27.0, 26.2},
                      {InstallationFiles::SmallLetterhead, 124.6, 17.5, 69.8, 21.2},
                      {InstallationFiles::IssuingOfficerSignature, 174.6, 135.7, 19.3, 13.2},
                      {InstallationFiles::IssuingOfficerSignature, 228.9, 133.3, 19.3, 13.2}};
        // Two rules: one above the certificate and one above the office copy.
        e.rules = {{{}, 123.0, 29.1, 138.9, 0}, {{}, 200.6, 29.4, 138.9, 0}};
    } else {
        // The knowledge failure letters, numbered by their last character; for example,
        // "KnowFail2" gives n = 2. Any other name reaching this branch must end in 1, 2 or 3 to
        // index tops.
        const int n = name.right(1).toInt();
        // One row per letter. The columns are date, salutation, heading, body, signature picture,
        // officer name, officer title and failed-category line. Later tops differ because the
        // bodies differ in length: the second letter's extra warning pushes its signature down to
        // 172.5, and the third letter's shorter body lifts it to 150.0.
        const double tops[3][8] = {{80.7, 90.5, 100.0, 109.5, 164.6, 180.7, 186.0, 200.6},
                                   {80.2, 90.0, 99.5, 109.0, 172.5, 188.4, 193.7, 206.4},
                                   {79.1, 88.9, 98.4, 108.0, 150.0, 166.2, 171.4, 190.0}};
        const double* t = tops[n - 1];
        QStringList paragraphs;
        // The third letter replaces the re-take paragraph with a refusal, so it has no telephone
        // number.
        if (n == 3)
            paragraphs
                << "In respect of your application for a Taxi Drivers Licence, I regret to inform you that you have "
                   "failed the Council's Knowledge Test. As you have failed this test on three occasions, I regret to "
                   "inform you that your application has been refused.";
        else
            paragraphs << failureRetake(tel);
        // The second letter adds its warning after the re-take paragraph.
        if (n == 2)
            paragraphs
                << "Please note that if you fail this knowledge test again you will not be eligible to be licensed as "
                   "a Hackney Carriage / Private Hire Driver with this Authority.";
        // Every failure letter ends with the queries paragraph and the sign-off, and all
        // paragraphs are joined by blank lines into one paragraph block.
        paragraphs << Queries << "Yours sincerely";
        const double left = 19.6;  // anywhere from 19.1 to 20.1
        // The failed-category line assumes slots 2, 5 and 12 failed, as the layout test sets them.
        // Slot 12's category contains a comma of its own, which is why the line shows four parts
        // for three slots.
        e.texts = {{Date, t[0], left},
                   {"Dear JOHN SMITH", t[1], left},
                   {"TAXI KNOWLEDGE TEST - FAILURE NOTICE", t[2], left, 11, true},
                   {paragraphs.join("\n\n"), t[3], left, 11, false, Black, 161.9},
                   {s.licensingOfficer, t[5], left},
                   {"Licensing Officer", t[6], left, 11, true},
                   {"** You failed on Highway Code, Ostwick Routes, Conditions, Law & Equality", t[7], left, 11, false,
                    Black, 161.9}};
        // This signature picture is 28.8 mm wide, wider than the 26.5 mm given for the suitability
        // failure letter.
        e.pictures = {{InstallationFiles::LicensingOfficerSignature, t[4], left, 28.8, 13.2}};
    }
    return e;
}

// The order matters: the references arrays and the title list index by a routine's position in
// this list.
QStringList routineNames() { return {"SuitPass1", "SuitFail", "KnowPass", "KnowFail1", "KnowFail2", "KnowFail3"}; }

// Prints the current row as a re-print through the routine of that name. An unknown name stops the
// whole test run through qFatal rather than failing one test.
void callRoutine(DataModule* dm, const QString& name)
{
    if (name == "SuitPass1")
        PrintSuitPass(currentTest(), reprint());
    else if (name == "SuitFail")
        PrintSuitFail(currentTest(), reprint());
    else if (name == "KnowPass")
        PrintKnowPass(currentTest(), reprint());
    else if (name == "KnowFail1")
        PrintKnowFail_1(currentTest(), reprint());
    else if (name == "KnowFail2")
        PrintKnowFail_2(currentTest(), reprint());
    else if (name == "KnowFail3")
        PrintKnowFail_3(currentTest(), reprint());
    else
        qFatal("unknown routine %s", qPrintable(name));
}

// A system device whose default printer is an empty QPrinterInfo, so a print meant for a printer
// finds none. Installed with report::setDevice, it reaches the no-printer path without touching
// real printers.
class NoPrinterDevice : public report::SystemDevice {
protected:
    QPrinterInfo defaultPrinter() const override { return QPrinterInfo(); }
};

}  // namespace

// Every test shares one installation and data module built in initTestCase. init empties the Tests
// table and resets the clock and print target before each test.
class CertificatesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void everyTemplateShowsEachElementWhereItBelongs_data();
    void everyTemplateShowsEachElementWhereItBelongs();
    void anEmptyForenameLeavesTwoBlanksAfterDear();
    void everySlotIsRefilledOnEachPrint();
    void theChoiceFollowsTheApplicantsCourse_data();
    void theChoiceFollowsTheApplicantsCourse();
    void theCourseIsCountedInTheOrderOfRecording_data();
    void theCourseIsCountedInTheOrderOfRecording();
    void failedCategoriesAreListedInSlotOrder_data();
    void failedCategoriesAreListedInSlotOrder();
    void printTargetChoosesPreviewOrPrinter_data();
    void printTargetChoosesPreviewOrPrinter();
    void withoutAPrinterAClearErrorAndNothingChanges();
    void aPdfOfALetterHoldsItsText();
    void eachPdfShowsItsElementsWhereDescribed_data();
    void eachPdfShowsItsElementsWhereDescribed();
    void aLongNameShrinksAndStaysClearOfTheCouncilsAddress_data();
    void aLongNameShrinksAndStaysClearOfTheCouncilsAddress();
    void theTelephoneNumberStaysOnOneLine_data();
    void theTelephoneNumberStaysOnOneLine();
    void eachDocumentIsTitledForItsApplicant();
    void theInstallationSuppliesThePicturesAndKeepsACouncilsOwn();
    void aMissingPicturePrintsTheRest();
    void anUnreadablePictureIsToldAndTheRestPrints();

private:
    // Writes one row and returns its row id, which makeCurrent then takes.
    qint64 insert(const TestRow& row);
    // Rows of one applicant, each "type result [new course]"; "*" marks the
    // row printed for, whose id is returned.
    qint64 insertHistory(const QStringList& history);
    // Moves the TestFile cursor to the row, opening the cursor first if init closed it.
    void makeCurrent(qint64 rowId);
    // The one page of the last document the device recorded.
    report::Page printedPage(const report::RecordingDevice& device);
    // The pass certificate of a new row, as printed.
    report::Page printedPassCertificate();

    // m_dm points into the installation, so cleanupTestCase clears it before the installation is
    // destroyed.
    std::unique_ptr<TestInstallation> m_installation;
    DataModule* m_dm = nullptr;
};

// The order is needed: the data module comes from the installation, and the settings are loaded
// from that installation's data folder into CurrentInstallation, which expectedLayout and the
// tests read.
void CertificatesTest::initTestCase()
{
    m_installation = std::make_unique<TestInstallation>();
    m_dm = m_installation->startDataModule();
    CurrentInstallation() = InstallationSettings::load(m_installation->dataFolder());
}

// Both cursors are closed before their rows are deleted, so neither keeps rows from an earlier
// test; makeCurrent reopens TestFile when needed.
void CertificatesTest::init()
{
    // Closing both here also lets theChoiceFollowsTheApplicantsCourse check that printing closes
    // the history cursor again.
    m_dm->TestFile->close();
    m_dm->CheckTestFile->close();
    m_installation->sql("DELETE FROM Tests");
    Clock::setToday(QDate(2026, 6, 1));  // a re-print long after the test
    // Preview is the starting target, so a test that needs the printer path must set it itself.
    PrintTarget = "S";
}

// Restores the real clock for anything run after this test class.
void CertificatesTest::cleanupTestCase()
{
    Clock::useSystemClock();
    m_dm = nullptr;
    m_installation.reset();
}

// Builds the column names and their values in the same order. RES_n and UNIQUE_NO columns are
// added only when present, then one "?" placeholder per column. For example, a default row with
// results {2: Fail} gives nine columns and nine placeholders.
qint64 CertificatesTest::insert(const TestRow& row)
{
    QStringList columns{"FORENAME", "SURNAME", "NI_NO", "DVLA_NO", "TEST_TYPE", "RESULT", "NEW_COURSE", "TEST_DATE"};
    // An invalid date is stored as an empty string, not as NULL; rows with a cleared date depend
    // on this.
    QVariantList values{row.forename,  row.surname,
                        row.niNo,      row.dvlaNo,
                        row.type,      row.result,
                        row.newCourse, row.date.isValid() ? row.date.toString(Qt::ISODate) : QString("")};
    // QMap iterates in ascending key order, so RES columns are listed from the lowest slot up.
    for (auto it = row.results.begin(); it != row.results.end(); ++it) {
        columns << QString("RES_%1").arg(it.key());
        values << it.value();
    }
    if (row.number) {
        columns << "UNIQUE_NO";
        // The unique number is bound as a double.
        values << double(*row.number);
    }
    // One "?" per column, joined by commas; for example, three columns give "?, ?, ?".
    const QString marks = QStringList(QList<QString>(columns.size(), "?")).join(", ");
    // The new row's id is read from the query's lastInsertId.
    return m_installation->sql(QString("INSERT INTO Tests (%1) VALUES (%2)").arg(columns.join(", "), marks), values)
        .lastInsertId()
        .toLongLong();
}

void CertificatesTest::makeCurrent(qint64 rowId)
{
    // init leaves TestFile closed, so the first makeCurrent of every test opens it here.
    if (!m_dm->TestFile->active()) m_dm->TestFile->open();
    QVERIFY(m_dm->TestFile->gotoRowId(rowId));
}

// Returns a copy of the first page. Any document with other than one page stops the whole run, so
// callers may treat a certificate as exactly one page.
report::Page CertificatesTest::printedPage(const report::RecordingDevice& device)
{
    const report::Document& d = device.last().document;
    // qFatal ends the test run rather than failing only the current test.
    if (d.pages.size() != 1) qFatal("a certificate must be one page, got %d", int(d.pages.size()));
    return d.pages.first();
}

// A default row with a Pass result (type K), printed as a knowledge pass re-print; the two picture
// tests use it.
report::Page CertificatesTest::printedPassCertificate()
{
    TestRow row;
    row.result = "Pass";
    makeCurrent(insert(row));
    report::RecordingDevice device;
    PrintKnowPass(currentTest(), reprint());
    return printedPage(device);
}

// One data row per routine, named after it.
void CertificatesTest::everyTemplateShowsEachElementWhereItBelongs_data()
{
    QTest::addColumn<QString>("name");
    for (const QString& name : routineNames()) QTest::newRow(qPrintable(name)) << name;
}

// Prints each routine for one row and checks every element's text, font, place and size, the
// pictures, the rules, the date slots and that no texts overlap.
void CertificatesTest::everyTemplateShowsEachElementWhereItBelongs()
{
    QFETCH(QString, name);
    TestRow row;
    // Slots 2, 5 and 12 failed give the failure letters' category line. The Pass in slot 1 and the
    // N/A in slot 3 must stay out of it.
    row.results = {{2, "Fail"}, {5, "Fail"}, {12, "Fail"}, {1, "Pass"}, {3, "N/A"}};
    makeCurrent(insert(row));
    report::RecordingDevice device;
    callRoutine(m_dm, name);
    // The document is named after its routine.
    QCOMPARE(device.last().document.name, name);
    const report::Document& document = device.last().document;
    const report::Page page = printedPage(device);
    const InstallationSettings& s = CurrentInstallation();

    // A4 upright, 6.35 mm margins but none at the bottom.
    QCOMPARE(document.setup.pageSizeMm(), QSizeF(210.1, 297.1));
    // QMarginsF takes left, top, right and bottom in that order, so only the bottom margin is
    // zero.
    QCOMPARE(document.setup.marginsMm, QMarginsF(6.35, 6.35, 6.35, 0));

    // Finds the item by exact text and box corner, then checks the font family, size, bold and
    // colour, the box width when memoWidth is set, and that each non-empty line's baseline lies
    // inside the box.
    auto checkText = [&](const ExpectedText& e) {
        const PlacedItem* item = textAt(page, e.text, e.top, e.left, CertificateToleranceMm);
        QVERIFY2(
            item,
            qPrintable(
                QString("'%1' not at %2/%3 on %4:\n%5").arg(e.text).arg(e.top).arg(e.left).arg(name, describe(page))));
        QCOMPARE(item->style.family, QString("Arial"));
        QCOMPARE(item->style.pointSize, e.points);
        QCOMPARE(item->style.bold, e.bold);
        QCOMPARE(item->style.colour, e.colour);
        if (e.memoWidth > 0) QCOMPARE(item->rectMm.width(), e.memoWidth);
        for (const report::TextLine& line : item->lines)  // nothing printed is cut off
            QVERIFY(item->rectMm.contains(line.baselineMm) || line.text.isEmpty());
    };

    // Letterhead and footer, common to all six.
    const double addressTops[] = {36.5, 41.0, 45.5, 50.0};
    // The section's heading, address lines and telephone stand at left 99.5, while the footer's
    // three columns of 8-point labels and values stand at tops 265.1 and 269.1.
    QList<ExpectedText> common{{"Licensing Section", 32.3, 99.5},
                               {"Tel: " + s.sectionTelephone, 57.9, 99.5},
                               // clang-format off
                               {"Website", 265.1, 23.8, 8},        {s.webAddress, 269.1, 16.9, 8},
                               {"Switchboard", 265.1, 84.7, 8},    {s.switchboard, 269.1, 84.4, 8},
                               // clang-format on
                               {"Customer self-service portal:", 265.1, 140.2, 8},
                               {s.selfServicePortal, 269.1, 137.8, 8}};
    // The four address lines stand 4.5 mm apart. sectionAddress must hold at least four entries
    // for at() to reach them.
    for (int i = 0; i < 4; ++i) common.append({s.sectionAddress.at(i), addressTops[i], 99.5});
    for (const ExpectedText& e : common) checkText(e);
    // The e-mail line is checked on its own because ExpectedText has no underline field.
    const PlacedItem* email = textAt(page, "E-Mail: " + s.sectionEmail, 63.8, 99.5, CertificateToleranceMm);
    QVERIFY(email);
    QVERIFY(email->style.underline);
    QCOMPARE(email->style.colour, Blue);

    // Reference line and applicant block stand within their ranges.
    const QString references[] = {"Our Ref:   LIC/Taxisuitability",     "Our Ref:   LIC/Taxisuitability/fail",
                                  "Our Ref:   LIC/Taxiknowledge",       "Our Ref:   LIC/Taxiknowledge/fail1",
                                  "Our Ref:   LIC/Taxiknowledge/fail2", "Our Ref:   LIC/Taxiknowledge/fail3"};
    // The reference is picked by the routine's position in routineNames. The three spaces after
    // the colon are part of the text.
    QVERIFY(textIn(page, references[routineNames().indexOf(name)], 70.1, 70.6, 99.2, 99.5));
    // The name, the NI number and the DVLA number stand 5 mm apart at the applicant's left edge.
    QVERIFY(textIn(page, Name, 39.7, 41.5, 19.1, 20.1));
    QVERIFY(textIn(page, "AB123456C", 44.7, 46.6, 19.1, 20.1));
    QVERIFY(textIn(page, Dvla, 49.7, 51.6, 19.1, 20.1));

    // The routine's own texts are checked with the same lambda as the common ones.
    const ExpectedLayout expected = expectedLayout(name, s);
    for (const ExpectedText& e : expected.texts) checkText(e);

    // Every date slot shows the test date, never today's date.
    QCOMPARE(countText(page, Date), expected.dateSlots);
    // init set the clock long after the test date, so a slot filled with today's date instead of
    // the test date shows up here.
    QVERIFY(!page.texts().join('\n').contains("01/06/2026"));

    // The large letterhead tops every page and is put first. Because the count of picture items
    // must equal the list's size, an extra picture fails as well as a missing one.
    QList<ExpectedBox> pictures = expected.pictures;
    pictures.prepend({InstallationFiles::Letterhead, 0, 14.8, 119.3, 30.2});
    int pictureCount = 0;
    for (const PlacedItem& item : page.items) pictureCount += item.kind == PlacedItem::Kind::Picture;
    QCOMPARE(pictureCount, pictures.size());
    // A picture matches only when its path suffix, a loaded image and all four sides of its box
    // within 0.5 mm agree.
    for (const ExpectedBox& p : pictures) {
        bool found = false;
        for (const PlacedItem& item : page.items)
            found =
                found || (item.kind == PlacedItem::Kind::Picture && item.picturePath.endsWith("/" + p.fileName) &&
                          !item.image.isNull() && near(item.rectMm.top(), p.top) && near(item.rectMm.left(), p.left) &&
                          near(item.rectMm.width(), p.width) && near(item.rectMm.height(), p.height));
        QVERIFY2(found, qPrintable(QString("picture %1 at %2/%3").arg(p.fileName).arg(p.top).arg(p.left)));
    }

    // Lines are gathered once for both the rule check and the tick-box check.
    QList<QLineF> lines;
    for (const PlacedItem& item : page.items)
        if (item.kind == PlacedItem::Kind::Line) lines << item.lineMm;
    for (const ExpectedBox& r : expected.rules) {
        // The expected rule is horizontal: both ends at the given top, from left to left + width.
        const QLineF want(r.left, r.top, r.left + r.width, r.top);
        QVERIFY2(std::any_of(lines.begin(), lines.end(),
                             [&](const QLineF& l) {
                                 return near(l.y1(), want.y1()) && near(l.y2(), want.y2()) && near(l.x1(), want.x1()) &&
                                        near(l.x2(), want.x2());
                             }),
                 qPrintable(QString("rule at %1/%2").arg(r.top).arg(r.left)));
    }
    // The suitability pass has its one rule plus four tick-box lines, five in all. The box is the
    // union of the normalised rectangles of the lines shorter than 10 mm, which leaves out the
    // 138.9 mm rule.
    if (name == "SuitPass1") {
        // The tick box: four lines closing a square of about 3.7 mm whose left edge is at 67.7.
        QCOMPARE(lines.size(), 5);
        QRectF box;
        for (const QLineF& l : lines)
            if (l.length() < 10)
                box = box.isNull() ? QRectF(l.p1(), l.p2()).normalized()
                                   : box.united(QRectF(l.p1(), l.p2()).normalized());
        QVERIFY(near(box.left(), 67.7) && near(box.top(), 236.3) && near(box.width(), 3.7) && near(box.height(), 3.7));
    } else {
        // The other routines draw only their rules.
        QCOMPARE(lines.size(), expected.rules.size());
    }

    // No text runs into another (lines may share their leading, as the
    // positions given for them do) and everything lies on the printable area.
    const QRectF printable(QPointF(0, 0), document.setup.printableSizeMm());
    QList<const PlacedItem*> boxes;
    for (const PlacedItem& item : page.items) {
        QVERIFY2(printable.contains(item.rectMm.topLeft()) && printable.contains(item.rectMm.bottomRight()),
                 qPrintable(item.name));
        // Empty text items are left out of the overlap check.
        if (item.kind == PlacedItem::Kind::Text && !item.text.isEmpty()) boxes << &item;
    }
    // Each pair is compared once. The first box is shrunk by 0.5 mm on every side, so boxes that
    // only touch, or overlap by less than that, pass; this covers lines that share their leading.
    for (int i = 0; i < boxes.size(); ++i)
        for (int j = i + 1; j < boxes.size(); ++j)
            QVERIFY2(!boxes[i]->rectMm.adjusted(0.5, 0.5, -0.5, -0.5).intersects(boxes[j]->rectMm),
                     qPrintable(boxes[i]->name + " overlaps " + boxes[j]->name));
}

// With no forename, the salutation joins "Dear ", the empty forename, a space and the surname,
// leaving two spaces.
void CertificatesTest::anEmptyForenameLeavesTwoBlanksAfterDear()
{
    TestRow row;
    row.forename = "";
    row.type = "K";
    row.result = "Pass";
    makeCurrent(insert(row));
    report::RecordingDevice device;
    PrintKnowPass(currentTest(), reprint());
    const report::Page page = printedPage(device);
    QVERIFY(page.findText("Dear  SMITH"));
    // The three name slots print forename, space and surname, so each is exactly " SMITH". The
    // salutation is not counted, because countText compares whole texts.
    QCOMPARE(countText(page, " SMITH"), 3);  // applicant block, certificate, office copy
}

// Both rows are printed onto the same recording device one after the other, and the second print's
// page must show none of the first row's values.
void CertificatesTest::everySlotIsRefilledOnEachPrint()
{
    TestRow first;
    first.results = {{1, "Fail"}};
    TestRow second;
    second.forename = "MARY";
    second.surname = "JONES";
    second.niNo = "";
    second.dvlaNo = "JONES751010M99XY";
    // The second row has no NI number and no test date; its slot 4 failure reads as Yarrowfleet
    // Routes instead of the first row's Signage from slot 1.
    second.date = QDate();
    second.results = {{4, "Fail"}};
    const qint64 a = insert(first), b = insert(second);
    report::RecordingDevice device;
    makeCurrent(a);
    PrintKnowFail_2(currentTest(), reprint());
    makeCurrent(b);
    PrintKnowFail_2(currentTest(), reprint());
    const QString all = printedPage(device).texts().join('\n');
    QVERIFY(all.contains("Dear MARY JONES"));
    QVERIFY(all.contains("** You failed on Yarrowfleet Routes"));
    for (const QString& old : {"JOHN", "SMITH", "AB123456C", "14/03/2025", "Signage"})
        QVERIFY2(!all.contains(old), qPrintable(old));
    const report::Page page = printedPage(device);
    // With no test date, the letter-date slot is left empty rather than keeping the earlier date.
    QVERIFY(page.findName("lblLetterDate")->text.isEmpty());  // no test date: an empty slot
}

void CertificatesTest::theChoiceFollowsTheApplicantsCourse_data()
{
    // Each entry: type, result, new-course mark; "*" marks the row printed for.
    // Entries are one applicant's tests, oldest first.
    QTest::addColumn<QStringList>("history");
    QTest::addColumn<QString>("document");
    // A suitability row gives the pass certificate only for a result of exactly "Pass". An empty
    // or lower-case result gives the failure notice.
    QTest::newRow("suitability pass") << QStringList{"*S Pass"} << "SuitPass1";
    QTest::newRow("suitability fail") << QStringList{"*S Fail"} << "SuitFail";
    QTest::newRow("suitability, empty result") << QStringList{"*S -"} << "SuitFail";
    QTest::newRow("suitability, lower-case pass") << QStringList{"*S pass"} << "SuitFail";
    // A knowledge pass gives the pass certificate whatever failures came before.
    QTest::newRow("knowledge pass after failures") << QStringList{"K Fail", "K Fail", "*K Pass"} << "KnowPass";
    QTest::newRow("first knowledge failure") << QStringList{"S Pass", "*K Fail"} << "KnowFail1";
    QTest::newRow("second knowledge failure") << QStringList{"S Pass", "K Fail", "*K Fail"} << "KnowFail2";
    // A "Y" new-course mark restarts the count at its own row. In this row the count runs from the
    // second test, giving 2, and on the printed test itself it gives 1.
    QTest::newRow("new course restarts the count") << QStringList{"K Fail", "K Fail Y", "*K Fail"} << "KnowFail2";
    QTest::newRow("new course on the current test") << QStringList{"K Fail", "K Fail", "*K Fail Y"} << "KnowFail1";
    QTest::newRow("three failures") << QStringList{"K Fail", "K Fail", "*K Fail"} << "KnowFail3";
    // Counts above three still choose the third letter.
    QTest::newRow("four failures") << QStringList{"K Fail", "K Fail", "K Fail", "*K Fail"} << "KnowFail3";
    QTest::newRow("a knowledge pass counts too") << QStringList{"K Pass", "*K Fail"} << "KnowFail2";
    // A type other than exactly "K", or the lower-case "s" that is not a suitability type either,
    // gives a count of 0, and that chooses the third letter.
    QTest::newRow("count 0: no knowledge record") << QStringList{"S Pass", "*X Fail"} << "KnowFail3";
    QTest::newRow("count 0: lower-case type") << QStringList{"*s Fail"} << "KnowFail3";
    // A re-print gives the letter the test earned: later tests do not count.
    QTest::newRow("re-print of an earlier failure") << QStringList{"*K Fail", "K Fail"} << "KnowFail1";
    // Tests recorded after the printed one are not counted.
    QTest::newRow("re-print of the second of three") << QStringList{"K Fail", "*K Fail", "K Fail"} << "KnowFail2";
}

// Inserts three rows for each of two DVLA numbers, one a prefix of the default and one extending
// it, then the history. The printed letter must not count these neighbours.
qint64 CertificatesTest::insertHistory(const QStringList& history)
{
    // Neighbours in the index whose numbers begin alike must not be counted.
    for (const QString& other : {"SMITH801234J99A", "SMITH801234J99AC"})
        for (int i = 0; i < 3; ++i) {
            TestRow n;
            n.dvlaNo = other;
            n.date = QDate(2024, 1, 1).addDays(i);
            insert(n);
        }
    // Stays -1 when no entry is marked with "*".
    qint64 current = -1;
    for (int i = 0; i < history.size(); ++i) {
        QString entry = history.at(i);
        const bool isCurrent = entry.startsWith('*');
        TestRow row;
        // Entries are dated 20 days apart in history order unless "@" overrides the date; for
        // example, the third entry (i = 2) is dated 40 days after the base.
        row.date = QDate(2024, 2, 1).addDays(20 * i);
        QStringList parts;
        // "#n": the unique number; "@date": the test date, "@-" none.
        for (const QString& part : entry.remove('*').split(' ')) {
            if (part.startsWith('#'))
                row.number = part.mid(1).toInt();
            else if (part.startsWith('@'))
                row.date = part == "@-" ? QDate() : QDate::fromString(part.mid(1), Qt::ISODate);
            else
                parts << part;
        }
        row.type = parts.at(0);
        // "-" stands for an empty result.
        row.result = parts.at(1) == "-" ? QString("") : parts.at(1);
        // Without a third part the row is not a new course: "N".
        row.newCourse = parts.value(2, "N");
        const qint64 id = insert(row);
        if (isCurrent) current = id;
    }
    return current;
}

// Exactly one document is printed. Printing leaves the TestFile cursor on the same row in browse
// state and closes the history cursor.
void CertificatesTest::theChoiceFollowsTheApplicantsCourse()
{
    QFETCH(QStringList, history);
    QFETCH(QString, document);
    const qint64 current = insertHistory(history);
    makeCurrent(current);

    report::RecordingDevice device;
    PrintCertificate(currentTest(), reprint());
    QCOMPARE(device.printed.size(), 1);
    QCOMPARE(device.last().document.name, document);
    // The current row stays where it was and the history cursor is closed again.
    QCOMPARE(m_dm->TestFile->currentRecord().rowId, current);
    QCOMPARE(m_dm->TestFile->state(), db::TableState::Browse);
    QVERIFY(!m_dm->CheckTestFile->active());
}

// Unique numbers follow the order of recording while the dates do not, so these rows expect
// counting by recording order, not by test date.
void CertificatesTest::theCourseIsCountedInTheOrderOfRecording_data()
{
    // As above, with "#n" the unique number and "@date" the test date ("@-"
    // none); the dates are not in the order in which the tests were recorded.
    // When the printed test is the last recorded, the marking (which counts
    // every record) and a re-print give the same document.
    QTest::addColumn<QStringList>("history");
    QTest::addColumn<QString>("document");
    // Three earlier failures were recorded before this one, so it counts as the fourth and gets
    // the third letter even though its date is the earliest.
    QTest::newRow("fourth failure dated before the others")
        << QStringList{"K Fail #1 @2024-05-01", "K Fail #2 @2024-05-20", "K Fail #3 @2024-06-10",
                       "*K Fail #4 @2024-01-15"}
        << "KnowFail3";
    QTest::newRow("sixth failure dated before the others")
        << QStringList{"K Fail #1 @2024-03-01", "K Fail #2 @2024-03-20", "K Fail #3 @2024-04-10",
                       "K Fail #4 @2024-05-01", "K Fail #5 @2024-05-20", "*K Fail #6 @2024-02-01"}
        << "KnowFail3";
    QTest::newRow("second failure dated before the first")
        << QStringList{"K Fail #1 @2024-05-01", "*K Fail #2 @2024-04-01"} << "KnowFail2";
    QTest::newRow("second failure, its date cleared") << QStringList{"K Fail #1 @2024-03-01", "*K Fail #2 @-"}
                                                      << "KnowFail2";
    QTest::newRow("fourth failure, its date cleared")
        << QStringList{"K Fail #1 @2024-03-01", "K Fail #2 @2024-04-01", "K Fail #3 @2024-05-01", "*K Fail #4 @-"}
        << "KnowFail3";
    // The new course was recorded before the printed failure, so the count restarts there and the
    // printed test counts as second, whatever the dates say.
    QTest::newRow("a new course dated after the failure that follows it")
        << QStringList{"K Fail #1 @2024-01-01", "K Fail Y #2 @2024-04-01", "*K Fail #3 @2024-03-01"} << "KnowFail2";
    // Re-prints of a test recorded before others.
    QTest::newRow("re-print of the second recorded, dated first")
        << QStringList{"K Fail #1 @2024-05-01", "*K Fail #2 @2024-03-01", "K Fail #3 @2024-04-01"} << "KnowFail2";
    // The new course recorded after the printed test does not reset its count: three recorded
    // failures give the third letter.
    QTest::newRow("re-print before a new course recorded later, dated earlier")
        << QStringList{"K Fail #1 @2024-01-01", "K Fail #2 @2024-02-01", "*K Fail #3 @2024-03-01",
                       "K Fail Y #4 @2024-02-15"}
        << "KnowFail3";
    QTest::newRow("re-print of a test whose date was cleared")
        << QStringList{"K Fail #1 @2024-03-01", "*K Fail #2 @-", "K Fail #3 @2024-05-01"} << "KnowFail2";
    // A row with no unique number, recorded first, still counts as the first test.
    QTest::newRow("a row never marked keeps its place")
        << QStringList{"K Fail @2024-01-01", "*K Fail #1 @2024-02-01", "K Fail #2 @2024-03-01"} << "KnowFail2";
}

// Compares the re-print's choice with the marking's choice, but only when the printed row is the
// last recorded; the marking counts every record.
void CertificatesTest::theCourseIsCountedInTheOrderOfRecording()
{
    QFETCH(QStringList, history);
    QFETCH(QString, document);
    makeCurrent(insertHistory(history));
    // In the data, "*" on the last entry means the printed row was recorded last.
    const bool lastRecorded = history.last().startsWith('*');
    report::RecordingDevice device;
    PrintCertificate(currentTest(), reprint());
    QCOMPARE(device.last().document.name, document);
    if (lastRecorded) {
        PrintCertificate(currentTest(), atMarking());
        QCOMPARE(device.last().document.name, document);
    }
}

// Keys are slot numbers written as strings, as QVariantMap needs; the test turns them into ints.
void CertificatesTest::failedCategoriesAreListedInSlotOrder_data()
{
    QTest::addColumn<QVariantMap>("results");
    QTest::addColumn<QString>("listed");
    // Slots 2, 5 and 12 give three categories, the third of which contains a comma itself.
    QTest::newRow("the example") << QVariantMap{{"2", "Fail"}, {"5", "Fail"}, {"12", "Fail"}, {"1", "Pass"}}
                                 << "Highway Code, Ostwick Routes, Conditions, Law & Equality";
    // With nothing failed the list is empty, and the letter's line is the prefix "** You failed on
    // " alone.
    QTest::newRow("none failed") << QVariantMap{{"1", "Pass"}, {"2", "N/A"}, {"3", ""}} << "";
    // Only slot 4, whose value is exactly "Fail", is listed; the other spellings are ignored.
    QTest::newRow("only exact Fail counts")
        << QVariantMap{{"1", "fail"}, {"2", "FAIL"}, {"3", "Fai"}, {"4", "Fail"}} << "Yarrowfleet Routes";
    // Slot 13 adds nothing; only slot 11's category is listed.
    QTest::newRow("slot 13 belongs to no category") << QVariantMap{{"13", "Fail"}, {"11", "Fail"}} << "Yarrowfleet PoI";
    QVariantMap all;
    for (int n = 1; n <= 12; ++n) all.insert(QString::number(n), "Fail");
    // All twelve slots give twelve categories in slot order; the last one holds a comma of its
    // own.
    QTest::newRow("all twelve") << all
                                << "Signage, Highway Code, Brackmere Routes, Yarrowfleet Routes, Ostwick Routes, "
                                   "Fennacre Routes, Stennholt Routes, Brackmere PoI, Ostwick PoI, Stennholt PoI, "
                                   "Yarrowfleet PoI, Conditions, Law & Equality";
}

// GetFailedCategories and the letter's memFailedCategories line must list the same text.
void CertificatesTest::failedCategoriesAreListedInSlotOrder()
{
    QFETCH(QVariantMap, results);
    QFETCH(QString, listed);
    TestRow row;
    for (auto it = results.begin(); it != results.end(); ++it)
        row.results.insert(it.key().toInt(), it.value().toString());
    makeCurrent(insert(row));
    QCOMPARE(GetFailedCategories(currentTest()), listed);
    report::RecordingDevice device;
    PrintKnowFail_1(currentTest(), reprint());
    const report::Page page = printedPage(device);
    QCOMPARE(page.findName("memFailedCategories")->text, "** You failed on " + listed);
}

// Only exactly "S" previews on screen; an empty target and a lower-case "s" both print.
void CertificatesTest::printTargetChoosesPreviewOrPrinter_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("preview");
    QTest::newRow("S") << "S" << true;
    QTest::newRow("P") << "P" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("lower-case s") << "s" << false;
}

void CertificatesTest::printTargetChoosesPreviewOrPrinter()
{
    QFETCH(QString, target);
    QFETCH(bool, preview);
    TestRow row;
    row.type = "S";
    row.result = "Pass";
    makeCurrent(insert(row));
    PrintTarget = target;
    report::RecordingDevice device;
    PrintCertificate(currentTest(), reprint());
    // The recorded job's type shows whether the document went to the screen or to a printer.
    QCOMPARE(device.last().job.type, preview ? report::DeviceType::Screen : report::DeviceType::Printer);
}

// Printing to a missing printer must log one error and leave the cursor, the row and the table
// unchanged.
void CertificatesTest::withoutAPrinterAClearErrorAndNothingChanges()
{
    TestRow row;
    row.results = {{7, "Fail"}};
    const qint64 id = insert(row);
    makeCurrent(id);
    PrintTarget = "P";
    NoPrinterDevice noPrinter;
    // The no-printer device replaces the default device until report::setDevice(nullptr) puts the
    // default back.
    report::setDevice(&noPrinter);
    MessageLog log;
    // As the marking or the re-print button would: inside an event handler.
    QTimer::singleShot(0, m_dm, [this] { PrintCertificate(currentTest(), reprint()); });
    QTRY_COMPARE(log.entries.size(), 1);
    report::setDevice(nullptr);

    QCOMPARE(log.lastKind(), ui::Messages::Kind::Error);
    QCOMPARE(log.lastText(), report::SystemDevice::noPrinterMessage());
    QCOMPARE(m_dm->TestFile->state(), db::TableState::Browse);
    QCOMPARE(m_dm->TestFile->currentRecord().rowId, id);
    // The table must still hold the single row with its result, slot 7 and DVLA number as
    // inserted.
    QSqlQuery q = m_installation->sql("SELECT COUNT(*), MAX(RESULT), MAX(RES_7), MAX(DVLA_NO) FROM Tests");
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 1);
    QCOMPARE(q.value(1).toString(), QString("Fail"));
    QCOMPARE(q.value(2).toString(), QString("Fail"));
    QCOMPARE(q.value(3).toString(), Dvla);
}

// Writes the suitability failure letter through the system device's file output and reads it back
// as plain text.
void CertificatesTest::aPdfOfALetterHoldsItsText()
{
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdftotext.isEmpty()) QSKIP("pdftotext (poppler-utils) is not installed");
    TestRow row;
    row.type = "S";
    makeCurrent(insert(row));
    report::RecordingDevice device;
    PrintSuitFail(currentTest(), reprint());
    QTemporaryDir dir;
    report::PrintJob job;
    job.type = report::DeviceType::File;
    job.fileName = dir.filePath("SuitFail.pdf");
    report::SystemDevice().output(device.last().document, job);

    QProcess p;
    p.start(pdftotext, {"-enc", "UTF-8", job.fileName, "-"});
    QVERIFY(p.waitForFinished(30000));
    // simplified() joins wrapped lines with single spaces, so phrases split across lines are still
    // found. It also collapses the spaces after "Our Ref:", which is why only the reference's path
    // is looked for.
    const QString text = QString::fromUtf8(p.readAllStandardOutput()).simplified();
    for (const QString& expected : {QString("Dear JOHN SMITH"), QString("SUITABILITY TEST - FAILURE NOTICE"),
                                    QString("a further fee of £35 is payable"), QString("LIC/Taxisuitability/fail"),
                                    QString("Licensing Department on " + CurrentInstallation().sectionTelephone),
                                    CurrentInstallation().licensingOfficer, QString("Customer self-service portal:")})
        QVERIFY2(text.contains(expected), qPrintable(expected + "\n" + text));
}

void CertificatesTest::eachPdfShowsItsElementsWhereDescribed_data()
{
    QTest::addColumn<QString>("name");
    for (const QString& name : routineNames()) QTest::newRow(qPrintable(name)) << name;
}

// Writes each routine with the real PDF writer, reads its words and their boxes back with
// pdftotext -bbox, and checks five elements against the places the layout gives them.
void CertificatesTest::eachPdfShowsItsElementsWhereDescribed()
{
    QFETCH(QString, name);
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdftotext.isEmpty()) QSKIP("pdftotext (poppler-utils) is not installed");
    TestRow row;
    row.results = {{2, "Fail"}, {5, "Fail"}, {12, "Fail"}};
    makeCurrent(insert(row));
    report::RecordingDevice device;
    callRoutine(m_dm, name);
    const report::Document document = device.last().document;
    QTemporaryDir dir;
    report::PrintJob job;
    job.type = report::DeviceType::File;
    job.fileName = dir.filePath("document.pdf");
    report::SystemDevice().output(document, job);  // the real PDF writer

    QProcess p;
    p.start(pdftotext, {"-bbox", "-enc", "UTF-8", job.fileName, "-"});
    QVERIFY(p.waitForFinished(30000));
    struct Word {
        QString text;
        double top, left;  // mm from the top-left corner of the printable area
    };
    QList<Word> words;
    const QRegularExpression wordPattern(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" yMax="[\d.]+">([^<]*)</word>)re");
    const double mmPerPoint = 25.4 / 72;
    // pdftotext gives xMin and yMin in points from the page's corner; these are turned into mm and
    // the margins are subtracted. For example, a yMin of 100 pt is 35.28 mm, minus the 6.35 mm
    // margin gives 28.93 mm.
    for (const auto& m : wordPattern.globalMatch(QString::fromUtf8(p.readAllStandardOutput())))
        words.append({m.captured(3), m.captured(2).toDouble() * mmPerPoint - document.setup.marginsMm.top(),
                      m.captured(1).toDouble() * mmPerPoint - document.setup.marginsMm.left()});
    // No words at all means the PDF holds no extractable text.
    QVERIFY(!words.isEmpty());

    // Where the words of `text` stand in a row, their first word's corner.
    auto find = [&](const QString& text) -> std::optional<Word> {
        const QStringList wanted = text.split(' ', Qt::SkipEmptyParts);
        for (int i = 0; i + wanted.size() <= words.size(); ++i) {
            bool all = true;
            for (int k = 0; k < wanted.size() && all; ++k)
                all = words[i + k].text == wanted[k] && qAbs(words[i + k].top - words[i].top) < 0.5;
            if (all) return words[i];
        }
        return std::nullopt;
    };
    struct Element {
        QString text;
        double topFrom, topTo, leftFrom, leftTo;
    };
    const ExpectedLayout expected = expectedLayout(name, CurrentInstallation());
    // Every layout lists the date first and the heading third, so these two come from the same
    // data the layout test uses.
    const ExpectedText& date = expected.texts.at(0);
    const ExpectedText& heading = expected.texts.at(2);
    const QString references[] = {"Our Ref:   LIC/Taxisuitability",     "Our Ref:   LIC/Taxisuitability/fail",
                                  "Our Ref:   LIC/Taxiknowledge",       "Our Ref:   LIC/Taxiknowledge/fail1",
                                  "Our Ref:   LIC/Taxiknowledge/fail2", "Our Ref:   LIC/Taxiknowledge/fail3"};
    // The reference keeps its range from the layout test. The other four give a point that the 0.5
    // mm widening below turns into a small range.
    const QList<Element> elements{{references[routineNames().indexOf(name)], 70.1, 70.6, 99.2, 99.5},
                                  {date.text, date.top, date.top, date.left, date.left},
                                  {heading.text, heading.top, heading.top, heading.left, heading.left},
                                  {"Licensing Section", 32.3, 32.3, 99.5, 99.5},
                                  {"Customer self-service portal:", 265.1, 265.1, 140.2, 140.2}};
    for (const Element& e : elements) {
        const std::optional<Word> at = find(e.text);
        QVERIFY2(at, qPrintable(e.text));
        QVERIFY2(at->top >= e.topFrom - 0.5 && at->top <= e.topTo + 0.5 && at->left >= e.leftFrom - 0.5 &&
                     at->left <= e.leftTo + 0.5,
                 qPrintable(QString("%1 at %2/%3").arg(e.text).arg(at->top).arg(at->left)));
    }
}

// The first name is 31 characters with its space. The second joins two parts of 25 characters
// each, 51 characters in all.
void CertificatesTest::aLongNameShrinksAndStaysClearOfTheCouncilsAddress_data()
{
    QTest::addColumn<QString>("forename");
    QTest::addColumn<QString>("surname");
    QTest::newRow("31 characters") << "WILHELMINA-MAUD"
                                   << "MOWBRAY-WOODROW";
    QTest::newRow("the longest a row holds") << "BARTHOLOMEW-MAXIMILIAN-JO"
                                             << "WOLSTENHOLME-MONTMORENCYS";
}

// For each routine, a name too wide for 11-point text before the address must print whole on one
// line within the page. The applicant label must shrink below 11 points and end clear of the
// address and of every other text.
void CertificatesTest::aLongNameShrinksAndStaysClearOfTheCouncilsAddress()
{
    QFETCH(QString, forename);
    QFETCH(QString, surname);
    const QString fullName = forename + " " + surname;
    const double addressLeft = 99.5, applicantLeft = 19.6;
    // The precondition: at 11-point Arial the name is wider than the 79.9 mm between the
    // applicant's left edge and the address.
    QVERIFY(report::textWidthMm(report::TextStyle::arial(11), fullName) >
            addressLeft - applicantLeft);  // it would run over
    TestRow row;
    row.forename = forename;
    row.surname = surname;
    makeCurrent(insert(row));
    for (const QString& name : routineNames()) {
        report::RecordingDevice device;
        callRoutine(m_dm, name);
        const report::Document& document = device.last().document;
        const report::Page page = printedPage(device);
        const double printableWidth = document.setup.printableSizeMm().width();
        int nameSlots = 0;
        for (const PlacedItem& item : page.items) {
            if (item.kind != PlacedItem::Kind::Text || !item.text.contains(fullName)) continue;
            ++nameSlots;
            QCOMPARE(item.lines.size(), 1);
            QCOMPARE(item.lines[0].text, item.text);  // whole, never cut
            // The line's right edge is its baseline start plus the measured width of its whole
            // text.
            const double right = item.lines[0].baselineMm.x() + report::textWidthMm(item.style, item.text);
            QVERIFY2(right <= printableWidth, qPrintable(name + " " + item.name));
        }
        // The pass routines show the name in four slots and the failure letters in two.
        // "SuitPass1" is named separately because it does not end in "Pass".
        QCOMPARE(nameSlots, name.endsWith("Pass") || name == "SuitPass1"
                                ? 4
                                : 2);  // applicant, salutation (and certificate, office copy)

        const PlacedItem* applicant = page.findName("lblApplicantName");
        QVERIFY(applicant->style.pointSize < 11);
        // The name's printed extent: from its baseline start, as wide as the name measures in the
        // shrunk style, over the label's height.
        const QRectF printed(applicant->lines[0].baselineMm.x(), applicant->rectMm.top(),
                             report::textWidthMm(applicant->style, fullName), applicant->rectMm.height());
        // The name must end at least 1 mm before the address, that is before 98.5 mm.
        QVERIFY2(printed.right() < addressLeft - 1, qPrintable(name));
        for (const PlacedItem& item : page.items)
            if (item.kind == PlacedItem::Kind::Text && item.name != applicant->name && !item.text.isEmpty())
                QVERIFY2(!printed.intersects(item.rectMm), qPrintable(name + ": runs into " + item.name));
    }
}

// These three bodies contain the section telephone; the third knowledge letter's body has none.
void CertificatesTest::theTelephoneNumberStaysOnOneLine_data()
{
    QTest::addColumn<QString>("name");
    for (const QString& name : {"SuitFail", "KnowFail1", "KnowFail2"}) QTest::newRow(qPrintable(name)) << QString(name);
}

void CertificatesTest::theTelephoneNumberStaysOnOneLine()
{
    QFETCH(QString, name);
    const QString number = "01632 960 418";
    // The check depends on the demo installation's number, whose spaces give the wrapping places
    // to break it.
    QCOMPARE(CurrentInstallation().sectionTelephone, number);  // the demo installation's
    makeCurrent(insert(TestRow{}));
    report::RecordingDevice device;
    callRoutine(m_dm, name);
    const report::Page page = printedPage(device);
    const PlacedItem* body = page.findName("memBody");
    QStringList lines;
    for (const report::TextLine& line : body->lines) lines << line.text;
    // Exactly one line contains the whole number, so it was not broken across lines.
    QCOMPARE(lines.filter(number).size(), 1);
    // Joining the line texts gives the body with only its newlines removed, so wrapping neither
    // dropped nor added a character.
    QCOMPARE(lines.join(QString()), QString(body->text).remove('\n'));  // every character as described
}

// Titles join the document in words, the surname, the forename as stored and the test date in ISO
// form. The proposed file name adds ".pdf".
void CertificatesTest::eachDocumentIsTitledForItsApplicant()
{
    TestRow row;
    row.forename = "John";
    row.date = QDate(2026, 3, 12);
    makeCurrent(insert(row));
    // clang-format off
    const QStringList inWords{"Suitability Pass Certificate",   "Suitability Failure Notice",
                              "Knowledge Pass Certificate",     "Knowledge First Failure Notice",
                              // clang-format on
                              "Knowledge Second Failure Notice", "Knowledge Third Failure Notice"};
    for (int i = 0; i < routineNames().size(); ++i) {
        report::RecordingDevice device;
        callRoutine(m_dm, routineNames()[i]);
        const report::Document& d = device.last().document;
        QCOMPARE(d.title, inWords[i] + " - SMITH John - 2026-03-12");
        QCOMPARE(d.proposedFileName(), inWords[i] + " - SMITH John - 2026-03-12.pdf");
    }
    // KnowledgeFailureLetter(2) gives the same words as the second failure letter's title.
    KnowledgeFailureLetter second(2);
    QCOMPARE(second.documentInWords(), QString("Knowledge Second Failure Notice"));

    // Without a forename or a test date the title says what there is.
    TestRow bare;
    bare.forename = "";
    bare.date = QDate();
    // A row without a forename or a test date gets a title of only the document's words and the
    // surname.
    makeCurrent(insert(bare));
    report::RecordingDevice device;
    PrintSuitFail(currentTest(), reprint());
    QCOMPARE(device.last().document.title, QString("Suitability Failure Notice - SMITH"));
}

void CertificatesTest::theInstallationSuppliesThePicturesAndKeepsACouncilsOwn()
{
    const QDir data(m_installation->dataFolder());
    const struct {
        QString file;
        double width, height;
        bool transparent;
    } pictures[] = {{InstallationFiles::Letterhead, 119.3, 30.2, false},
                    {InstallationFiles::SmallLetterhead, 69.8, 21.2, false},
                    {InstallationFiles::IssuingOfficerSignature, 19.3, 13.2, true},
                    {InstallationFiles::LicensingOfficerSignature, 28.8, 13.2, true},
                    {InstallationFiles::Seal, 27.0, 26.2, true}};
    for (const auto& p : pictures) {
        const QImage image(data.filePath(p.file));
        QVERIFY2(!image.isNull(), qPrintable(p.file));
        QVERIFY(qAbs(double(image.width()) / image.height() - p.width / p.height) < 0.02);
        QVERIFY(image.width() >= p.width / 25.4 * 200);  // sharp enough to print
        QCOMPARE(image.hasAlphaChannel(), p.transparent);
    }

    // A council's own letterhead survives a new installation into the same folder.
    QTemporaryDir dir;
    // A data folder that already holds a 10 by 10 letterhead before the install runs.
    QDir().mkpath(dir.filePath("data"));
    QImage own(10, 10, QImage::Format_RGB32);
    own.fill(Qt::red);
    QVERIFY(own.save(dir.filePath("data/" + InstallationFiles::Letterhead)));
    InstallOptions options;
    options.dataFolder = dir.filePath("data");
    options.workingDir = dir.filePath("work");
    options.accessPassword = options.fourthTestPassword = options.suitabilityPassword = QString("A");
    QString log;
    QTextStream out(&log);
    RunInstall(options, out);
    // The install keeps the existing letterhead at its own size while adding the pictures that
    // were missing, such as the seal.
    QCOMPARE(QImage(dir.filePath("data/" + InstallationFiles::Letterhead)).size(), QSize(10, 10));
    QVERIFY(QFile::exists(dir.filePath("data/" + InstallationFiles::Seal)));
}

// With the seal renamed away, the pass certificate prints without it and with no message. The file
// is renamed back before the checks.
void CertificatesTest::aMissingPicturePrintsTheRest()
{
    const QString seal = QDir(m_installation->dataFolder()).filePath(InstallationFiles::Seal);
    const QString kept = seal + ".kept";
    QVERIFY(QFile::rename(seal, kept));
    MessageLog log;
    const report::Page page = printedPassCertificate();
    QVERIFY(QFile::rename(kept, seal));

    // Only the seal is missing; the letterhead, the certificate heading and all three date slots
    // are still printed.
    QVERIFY(!page.findName("imgSeal"));
    QVERIFY(page.findName("imgLetterhead"));
    QVERIFY(page.findText("TAXI KNOWLEDGE TEST PASS CERTIFICATE"));
    QCOMPARE(countText(page, Date), 3);
    QCOMPARE(log.texts(), QStringList{});  // a council may leave a picture out
}

// A picture that is there but cannot be read (cut short by a full disk) is
// left out as a missing one is, and the user is told which and why.
void CertificatesTest::anUnreadablePictureIsToldAndTheRestPrints()
{
    // The small letterhead is cut to half its length so it still exists but cannot be read.
    const QString letterhead = QDir(m_installation->dataFolder()).filePath(InstallationFiles::SmallLetterhead);
    const QString kept = letterhead + ".kept";
    QVERIFY(QFile::copy(letterhead, kept));
    // The guard restores the picture from the kept copy however the test ends, so later tests find
    // it whole.
    const auto restore = qScopeGuard([&] {
        QFile::remove(letterhead);
        QFile::rename(kept, letterhead);
    });
    QVERIFY(QFile(letterhead).resize(QFileInfo(kept).size() / 2));
    MessageLog log;
    const report::Page page = printedPassCertificate();

    QVERIFY(!page.findName("imgSmallLetterhead"));
    QVERIFY(page.findName("imgSeal"));
    QVERIFY(page.findText("TAXI KNOWLEDGE TEST PASS CERTIFICATE"));
    // Exactly one error message names the file's path, the document in words and how to put it
    // right.
    QCOMPARE(log.entries.size(), 1);
    QCOMPARE(log.lastKind(), ui::Messages::Kind::Error);
    QVERIFY2(log.lastText().startsWith(QString("The picture \"%1\" cannot be read (").arg(letterhead)) &&
                 log.lastText().contains("Knowledge Pass Certificate") &&
                 log.lastText().contains("Replace the file with a good copy of the picture."),
             qPrintable(log.lastText()));
}

CORVANE_TEST_MAIN(CertificatesTest)
#include "tst_Certificates.moc"
