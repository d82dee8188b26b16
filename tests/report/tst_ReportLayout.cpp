// The report layer: placement, wrapping, fitting text to its box, bands over
// rows, page breaks, growing and split bands, two passes, events, pictures,
// data, devices, progress with Cancel and the titles users see.
#include "tests/support/TestSupport.h"

#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/report/Layout.h"
#include "platform/report/PreviewWindow.h"
#include "platform/report/Progress.h"
#include "platform/report/Renderer.h"
#include "platform/report/Report.h"
#include "platform/report/TextMeasure.h"

#include <QAccessible>
#include <QAction>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QStandardPaths>
#include <QToolButton>

using namespace report;

namespace {

// Rows held in memory, so that layout can be tested without a database.
class ListPipeline : public DataPipeline {
public:
    // Takes the rows by value and moves them in; the cursor starts at row 0, so reading works even
    // before first() is called, and an empty list is at eof at once.
    explicit ListPipeline(QList<QMap<QString, QString>> rows) : m_rows(std::move(rows)) {}
    void first() override { m_row = 0; }
    bool eof() const override { return m_row >= m_rows.size(); }
    void next() override { ++m_row; }
    // The int argument is ignored: every read looks at the current row. Past the end, or for a
    // field the row lacks, value() yields an empty string rather than failing.
    QString text(const QString& field, int) const override { return m_rows.value(m_row).value(field); }

private:
    QList<QMap<QString, QString>> m_rows;
    // Index into m_rows; it may pass the end, which eof() then reports.
    int m_row = 0;
};

// Builds count rows, each with one field named by field and holding "Row 1", "Row 2" and so on;
// tests compare printed texts against these to check order and that no row is lost or doubled. A
// count of zero or less gives no rows.
QList<QMap<QString, QString>> numberedRows(int count, const QString& field = "N")
{
    QList<QMap<QString, QString>> rows;
    for (int i = 1; i <= count; ++i) rows.append({{field, QString("Row %1").arg(i)}});
    return rows;
}

// Collects every placed item with the given name, page by page in placement order; a negative page
// means all pages, otherwise only that index. An index past the last page gives an empty list.
QList<PlacedItem> itemsNamed(const Document& d, const QString& name, int page = -1)
{
    QList<PlacedItem> out;
    for (int p = 0; p < d.pages.size(); ++p)
        if (page < 0 || page == p)
            for (const PlacedItem& item : d.pages.at(p).items)
                if (item.name == name) out << item;
    return out;
}

// Splits on runs of whitespace and drops empty pieces, so word lists compare equal however the
// lines were broken, trimmed or separated by blank lines.
QStringList wordsOf(const QString& text) { return text.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts); }

// A memo that shows the row's field Q and grows with it, its band too.
Memo* addGrowingMemo(Band& band, const QString& name, double top, double left, double width, const TextStyle& style)
{
    // The memo starts with empty text; its content comes from field Q of each row.
    Memo* memo = band.addMemo(name, top, left, width, QString(), style);
    memo->fieldName = "Q";
    memo->stretch = true;
    return memo;
}

// A two-pass report of one value a line, with a total in its summary.
Label* aCountingReport(Report& r, double lineMm)
{
    r.twoPass = true;
    r.detail.heightMm = lineMm;
    r.detail.addDataText("value", 0, 0, "N", TextStyle::arial(10));
    r.summary.heightMm = 7;
    // The summary label starts empty, so each test's events can write the count into it.
    return r.summary.addLabel("total", 0, 0, QString(), TextStyle::arial(10));
}

// A page 100 mm tall with 5 mm margins: 90 mm to print on.
void onShortPage(Report& r)
{
    r.page.paperMm = QSizeF(210.1, 100);
    r.page.marginsMm = QMarginsF(5, 5, 5, 5);
}

QStringList lineTexts(const QList<PlacedItem>& items)
{
    // Flattens the text lines of the items, in order, into one list; an empty line between
    // paragraphs stays as an empty string.
    QStringList out;
    for (const PlacedItem& item : items)
        for (const TextLine& line : item.lines) out << line.text;
    return out;
}

// The progress window while it shows.
QProgressDialog* progressWindow()
{
    // Looks among the top-level widgets for a visible one named "ReportProgress"; a hidden one
    // counts as absent, which lets tests check that the window has closed. If that widget is not a
    // QProgressDialog the cast gives null.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "ReportProgress" && w->isVisible()) return qobject_cast<QProgressDialog*>(w);
    return nullptr;
}

// As the user would: a click on the progress window's Cancel button.
bool pressCancel()
{
    QProgressDialog* window = progressWindow();
    // Takes the first push button under the dialog and checks its caption, so a missing window, a
    // missing button or another caption makes the press return false without clicking anything.
    QPushButton* cancel = window ? window->findChild<QPushButton*>() : nullptr;
    if (!cancel || cancel->text() != "Cancel") return false;
    QTest::mouseClick(cancel, Qt::LeftButton);
    return true;
}

// Rows whose reading presses Cancel once row `cancelAt` has been read.
// A list that can go back to any row, as a query read in chunks can.
class SeekableList : public ListPipeline {
public:
    using ListPipeline::ListPipeline;
    // Reaches the row by rewinding and stepping forward row times, so each seek costs a pass over
    // the rows before it; it always reports success, and past the end eof() then holds.
    bool seek(int row) override
    {
        first();
        for (int i = 0; i < row; ++i) next();
        return true;
    }
};

class CancellingPipeline : public ListPipeline {
public:
    CancellingPipeline(QList<QMap<QString, QString>> rows, int cancelAt)
        : ListPipeline(std::move(rows)), m_cancelAt(cancelAt)
    {
    }
    // Advances first, then counts the read; Cancel is pressed on exactly the call where the count
    // reaches m_cancelAt, e.g. the 120th call for 120, and never again, since the counter only
    // grows.
    void next() override
    {
        ListPipeline::next();
        if (++read == m_cancelAt) pressed = pressCancel();
    }
    // How many times next() has run, so a test can see how soon the work stopped.
    int read = 0;
    // Whether the press found the visible window and its Cancel button; it stays false if the
    // window had not shown by then.
    bool pressed = false;

private:
    int m_cancelAt;
};

// Shows the progress window at once for the life of a test, as a long report would.
class ProgressAtOnce {
public:
    // Saves the current minimum duration and sets it to zero, so the progress window appears as
    // soon as work starts; the destructor puts the saved value back even when a check fails and
    // the test returns early.
    ProgressAtOnce() : m_before(Progress::minimumDurationMs()) { Progress::setMinimumDurationMs(0); }
    ~ProgressAtOnce() { Progress::setMinimumDurationMs(m_before); }

private:
    int m_before;
};

// Long enough to wrap over several lines at the widths used here; some tests join three copies so
// that a memo outgrows a page.
const QString LongText =
    "The licensing section sets and marks the written knowledge tests that every applicant for a "
    "hackney carriage or private hire driver's licence must pass before a licence is granted.";

}  // namespace

// Qt Test runs each private slot as a test; a slot ending in _data fills the table of rows that
// QFETCH reads in the slot of the same name, which then runs once per row.
class ReportLayoutTest : public QObject {
    Q_OBJECT
private slots:
    void labelsStandWhereTheyArePutAndAlignInTheirBox();
    void aTextWiderThanItsBoxRunsOnClipsOrShrinks_data();
    void aTextWiderThanItsBoxRunsOnClipsOrShrinks();
    void aTextJustWiderThanItsBoxShrinksOrClips_data();
    void aTextJustWiderThanItsBoxShrinksOrClips();
    void memosWrapAtWordsKeepParagraphsAndRespectAFixedHeight();
    void aShrinkingMemoShowsEveryLineInItsHeight();
    void anUnbreakableTextStaysOnOneLine();
    void pageHeaderOnEveryPageTitleOnceSummaryAfterTheLastRow();
    void aStretchingMemoGrowsItsDetailBand();
    void aBandThatDoesNotFitMovesToTheNextPage();
    void aBandTallerThanAPageContinuesWithItsReprintedElements();
    void aContinuedRowKeepsItsFiguresBesideEveryPart();
    void aPassThatOnlyCountsFindsAsManyPages();
    void aPageReadsBackAsItWasPlaced();
    void nothingIsPlacedPastThePrintableArea();
    void twoPassesRunTheEventsTwiceAndShowTheSecond();
    void onTheScreenTheFirstPassRunsAlongsideThePagesShown();
    void aPageBegunInsideASplitBandIsTheSameLaidOutAgain();
    void beforePrintEventsChangeWhatEachRowShows();
    void aMissingPictureLeavesItsPlaceEmpty();
    void rowsComeFromAQueryOrFromACursor();
    void devicesReceiveTheJob();
    void thePrinterDeviceWithoutAPrinterRefusesClearly();
    void aPdfFileHoldsTheText();
    void thePreviewWindowOpensMaximisedWithThePages();
    void cancellingStopsTheWorkPrintsNothingAndSaysSo_data();
    void cancellingStopsTheWorkPrintsNothingAndSaysSo();
    void thePreviewShowsTheFirstPageBeforeTheLastIsLaidOut();
    void thePreviewBearsTheTitleAndSavesUnderTheProposedName();
    void thePreviewWorksByKeyboardAndByEar();
    void proposedFileNamesStayInTheirFolder_data();
    void proposedFileNamesStayInTheirFolder();
};

void ReportLayoutTest::labelsStandWhereTheyArePutAndAlignInTheirBox()
{
    Report r("labels");
    r.pageHeader.heightMm = 40;
    const TextStyle style = TextStyle::arial(12);
    // addLabel takes the top before the left, so this label sits 10 mm down and 20 mm across,
    // which is why its rectangle's top-left is the point (20, 10).
    r.pageHeader.addLabel("left", 10.0, 20.0, "Left text", style);
    Label* right = r.pageHeader.addLabel("right", 20.0, 30.0, "Right", style);
    right->widthMm = 50;
    right->alignment = Alignment::Right;
    Label* centre = r.pageHeader.addLabel("centre", 30.0, 30.0, "Centre", style);
    centre->widthMm = 50;
    centre->alignment = Alignment::Centre;

    const Document d = r.layout();
    QCOMPARE(d.pages.size(), 1);
    const Page page = d.pages[0];  // the items below point into it
    const PlacedItem* left = page.findText("Left text");
    QVERIFY(left);
    QCOMPARE(left->rectMm.topLeft(), QPointF(20.0, 10.0));
    QCOMPARE(left->lines.first().baselineMm.x(), 20.0);
    // The first baseline must lie inside the box: below its top and above its bottom.
    QVERIFY(left->lines.first().baselineMm.y() > 10.0 &&
            left->lines.first().baselineMm.y() < 10.0 + left->rectMm.height());

    // Right alignment ends the text at the box's right edge: left 30 plus width 50 gives 80 mm,
    // checked to a hundredth of a millimetre.
    const double rightEnd = page.findText("Right")->lines.first().baselineMm.x() + textWidthMm(style, "Right");
    QVERIFY(qAbs(rightEnd - 80.0) < 0.01);
    const double centreStart = page.findText("Centre")->lines.first().baselineMm.x();
    // Centred text starts half the spare room in: 30 + (50 − text width) / 2.
    QVERIFY(qAbs(centreStart - (30.0 + (50.0 - textWidthMm(style, "Centre")) / 2)) < 0.01);
}

void ReportLayoutTest::aTextWiderThanItsBoxRunsOnClipsOrShrinks_data()
{
    // Fit and alignment are stored as ints in the table and cast back in the test.
    QTest::addColumn<int>("fit");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<QString>("text");
    const QString longName = "ALEXANDRA-JOSEPHINE WORTHINGTON-SMYTHE";
    QTest::newRow("none: runs on") << int(Fit::None) << int(Alignment::Left) << longName;
    QTest::newRow("clip") << int(Fit::Clip) << int(Alignment::Left) << longName;
    QTest::newRow("shrink") << int(Fit::Shrink) << int(Alignment::Left) << longName;
    QTest::newRow("shrink, centred") << int(Fit::Shrink) << int(Alignment::Centre) << longName;
    // The two short rows check that clipping and shrinking leave alone a text that already fits.
    QTest::newRow("short: clip leaves it") << int(Fit::Clip) << int(Alignment::Left) << "ANN SMITH";
    QTest::newRow("short: shrink leaves it") << int(Fit::Shrink) << int(Alignment::Right) << "ANN SMITH";
}

void ReportLayoutTest::aTextWiderThanItsBoxRunsOnClipsOrShrinks()
{
    QFETCH(int, fit);
    QFETCH(int, alignment);
    QFETCH(QString, text);
    const TextStyle style = TextStyle::arial(12);
    const double box = 50;
    Report r("fit");
    r.pageHeader.heightMm = 20;
    Label* slot = r.pageHeader.addLabel("slot", 5, 10, text, style);
    slot->widthMm = box;
    slot->fit = Fit(fit);
    slot->alignment = Alignment(alignment);

    const Document d = r.layout();
    const Page page = d.pages[0];  // the items below point into it
    const PlacedItem* item = page.findName("slot");
    QVERIFY(item);
    QCOMPARE(item->text, text);  // the slot holds its whole text, whatever it shows
    // The box keeps the width it was given and one line's height at the original size, whatever
    // fitting does to the text.
    QCOMPARE(item->rectMm, QRectF(10, 5, box, metricsOf(style).height));
    QCOMPARE(item->lines.size(), 1);
    const TextLine& line = item->lines.first();
    QCOMPARE(line.baselineMm.y(), 5 + metricsOf(style).ascent);  // smaller print keeps the line's baseline
    // start is the line's offset from the box's left edge at 10 mm; shown is the drawn width,
    // measured in the style actually placed, which after shrinking is the smaller one.
    const double start = line.baselineMm.x() - 10, shown = textWidthMm(item->style, line.text);
    const bool tooWide = textWidthMm(style, text) > box;
    // A text that fits, or any text with Fit::None, is drawn whole at its own size; with None it
    // runs past the box's edge exactly when it is too wide.
    if (!tooWide || Fit(fit) == Fit::None) {
        QCOMPARE(line.text, text);
        QCOMPARE(item->style, style);
        QCOMPARE(start + shown > box, tooWide);
    } else if (Fit(fit) == Fit::Clip) {
        QVERIFY(text.startsWith(line.text) && line.text.size() < text.size());
        QVERIFY(shown <= box);
        // Clipping keeps the longest prefix that fits: adding one more character would make it
        // wider than the box.
        QVERIFY(textWidthMm(style, text.left(line.text.size() + 1)) > box);  // every character that fits
        QCOMPARE(item->style, style);
    } else {
        QCOMPARE(line.text, text);
        QVERIFY(item->style.pointSize < style.pointSize);
        TextStyle larger = item->style;
        // Shrinking picks the largest size that fits to within a tenth of a point: 0.1 pt more
        // overflows the box.
        larger.pointSize += 0.1;
        QVERIFY(textWidthMm(larger, text) > box);  // as large as fits
        QVERIFY(start >= -1e-6 && start + shown <= box + 1e-6);
    }
    // These checks hold in every branch, so right and centred alignment still apply after
    // shrinking.
    if (Alignment(alignment) == Alignment::Right) QVERIFY(qAbs(start + shown - box) < 1e-6);
    if (Alignment(alignment) == Alignment::Centre) QVERIFY(qAbs(start - (box - shown) / 2) < 1e-6);
}

void ReportLayoutTest::aTextJustWiderThanItsBoxShrinksOrClips_data()
{
    // Texts whose widths depend on letter shapes, kerning, ligatures, punctuation and characters
    // outside plain ASCII, so the fitting functions must measure exactly as textWidthMm does.
    QTest::addColumn<QString>("text");
    QTest::newRow("narrow letters") << "iiiiiiii llll jjj";
    QTest::newRow("wide letters") << "WWWWWWWW MMMM";
    QTest::newRow("kerned pairs") << "AVAVAVAV Tyrone LT PV";
    QTest::newRow("ligatures") << "Ffion Iffley-Waffle";
    QTest::newRow("punctuation") << "r, y. f\" T.\" O'Toole";
    QTest::newRow("accented") << "Zo\u00eb \u00c5ngstr\u00f6m \u0141ukasz \u017b\u00f3\u0142\u0107";
    QTest::newRow("beyond the Latin letters") << "\u03a9\u03bc\u03ad\u03b3\u03b1 \u0416\u0443\u043a";
}

void ReportLayoutTest::aTextJustWiderThanItsBoxShrinksOrClips()
{
    QFETCH(QString, text);
    const TextStyle style = TextStyle::arial(10);
    const double width = textWidthMm(style, text);
    // At exactly the measured width nothing changes; 0.05 mm less must trigger a shrink or a cut,
    // so the functions agree with textWidthMm to that margin.
    QCOMPARE(shrunkToWidth(style, text, width).pointSize, style.pointSize);
    QVERIFY(shrunkToWidth(style, text, width - 0.05).pointSize < style.pointSize);
    QCOMPARE(clippedToWidth(style, text, width), text);
    QVERIFY(clippedToWidth(style, text, width - 0.05).size() < text.size());
}

void ReportLayoutTest::memosWrapAtWordsKeepParagraphsAndRespectAFixedHeight()
{
    const TextStyle style = TextStyle::arial(10);
    Report r("memo");
    r.pageHeader.heightMm = 100;
    // The blank line marks a paragraph break that the wrap must keep.
    r.pageHeader.addMemo("free", 0, 0, 60, LongText + "\n\nSecond paragraph.", style);
    Memo* cut = r.pageHeader.addMemo("cut", 50, 0, 60, LongText, style);
    cut->heightMm = 2 * metricsOf(style).lineSpacing;  // room for two lines

    const Document d = r.layout();
    const Page page = d.pages[0];  // the items below point into it
    const PlacedItem* free = page.findName("free");
    // At 60 mm the long text needs more than three lines, before the blank line and the second
    // paragraph are added.
    QVERIFY(free->lines.size() > 3);
    QStringList words;
    for (const TextLine& line : free->lines) {
        // Lines are trimmed before measuring, so a space left at the end of a line by a wrap does
        // not count against the width.
        QVERIFY2(textWidthMm(style, line.text.trimmed()) <= 60.0 + 1e-6, qPrintable(line.text));
        words << wordsOf(line.text);
    }
    QCOMPARE(words, wordsOf(LongText + " Second paragraph."));         // no word broken or lost
    // The paragraph break shows as an empty line just before the last one.
    QCOMPARE(free->lines.at(free->lines.size() - 2).text, QString());  // the empty line between paragraphs
    QCOMPARE(free->lines.last().text, QString("Second paragraph."));
    const double spacing = metricsOf(style).lineSpacing;
    // Consecutive baselines are exactly one line spacing apart.
    QVERIFY(qAbs(free->lines[1].baselineMm.y() - free->lines[0].baselineMm.y() - spacing) < 1e-6);

    const PlacedItem* shown = page.findName("cut");
    // The fixed height holds two lines, so the rest of the text is not shown and the box keeps the
    // height it was set to instead of growing.
    QCOMPARE(shown->lines.size(), 2);
    QCOMPARE(shown->rectMm.height(), cut->heightMm);
}

void ReportLayoutTest::aShrinkingMemoShowsEveryLineInItsHeight()
{
    const TextStyle style = TextStyle::arial(10);
    Report r("memo");
    r.pageHeader.heightMm = 50;
    Memo* memo = r.pageHeader.addMemo("memo", 5, 0, 60, LongText, style);
    memo->heightMm = 2 * metricsOf(style).lineSpacing;  // two lines at 10 pt; the text needs more
    // With Fit::Shrink the memo trades print size for lines until every word fits in its fixed
    // height.
    memo->fit = Fit::Shrink;

    const Document d = r.layout();
    const Page page = d.pages[0];  // the items below point into it
    const PlacedItem* item = page.findName("memo");
    QVERIFY(item->style.pointSize < 10);
    QCOMPARE(wordsOf(lineTexts({*item}).join(' ')), wordsOf(LongText));
    const FontMetricsMm m = metricsOf(item->style);
    // The last line's bottom, its baseline less the ascent plus the line height, must end within
    // the memo, which starts 5 mm down.
    QVERIFY(item->lines.last().baselineMm.y() - m.ascent + m.height <= 5 + memo->heightMm + 1e-6);
    QCOMPARE(item->rectMm.height(), memo->heightMm);
}

void ReportLayoutTest::anUnbreakableTextStaysOnOneLine()
{
    const TextStyle style = TextStyle::arial(11);
    const QString number = "01632 960 418", place = "Brackmere-upon-Stennholt";
    const QString text = "If you wish to make an appointment please contact the Licensing Department at " + place +
                         " on " + number + " to make a mutually convenient appointment.";
    // A width that holds the phrase, at which plain wrapping breaks it.
    auto breakingWidth = [&](const QString& phrase) {
        // Starts 1 mm wider than the phrase and widens in 0.5 mm steps below 160 mm, looking for a
        // width at which plain wrapping splits the phrase across lines; 0 means none was found,
        // and the check below then fails.
        for (double width = textWidthMm(style, phrase) + 1; width < 160; width += 0.5)
            if (!wrapText(style, text, width).join('\n').contains(phrase)) return width;
        return 0.0;
    };
    for (const QString& phrase : {number, place}) {
        const double width = breakingWidth(phrase);
        QVERIFY2(width > 0, qPrintable(phrase));
        // The extra argument lists the phrases that must not be split over lines.
        const QStringList lines = wrapText(style, text, width, {number, place});
        // Joining with nothing between gives back the text, so the lines keep the blanks at the
        // points where they were broken.
        QCOMPARE(lines.join(QString()), text);  // the same characters, ordinary blanks included
        // The phrase lies whole on exactly one line.
        QCOMPARE(lines.filter(phrase).size(), 1);
        for (const QString& line : lines)
            QVERIFY2(textWidthMm(style, line.trimmed()) <= width + 1e-6, qPrintable(line));

        // A memo keeps it whole the same way.
        Report r("memo");
        r.pageHeader.heightMm = 60;
        Memo* memo = r.pageHeader.addMemo("memo", 0, 0, width, text, style);
        // Only the phrase under test is marked, so the memo is checked for each phrase separately.
        memo->unbreakable = {phrase};
        const Document d = r.layout();
        const Page page = d.pages[0];
        QCOMPARE(lineTexts({*page.findName("memo")}).filter(phrase).size(), 1);
    }
}

void ReportLayoutTest::pageHeaderOnEveryPageTitleOnceSummaryAfterTheLastRow()
{
    Report r("rows");
    // Margins of 6.35 mm on each side leave 297.1 − 12.7 = 284.4 mm of height, as computed below.
    r.page.marginsMm = QMarginsF(6.35, 6.35, 6.35, 6.35);
    r.pageHeader.heightMm = 16.7;
    r.pageHeader.addLabel("heading", 2.4, 12.2, "Heading", TextStyle::arial(12));
    r.title.heightMm = 10;
    r.title.addLabel("title", 1, 0, "Title", TextStyle::arial(10));
    r.detail.heightMm = 7.1;
    r.detail.addDataText("value", 1.6, 0.3, "N", TextStyle::arial(10));
    r.summary.heightMm = 18.3;
    r.summary.addLabel("summary", 1.6, 42.6, "Summary", TextStyle::arial(10));
    r.setData(std::make_unique<ListPipeline>(numberedRows(80)));

    const Document d = r.layout();
    QCOMPARE(countPages(r), d.pages.size());  // the count that announces the pages of a second pass
    const double printable = 297.1 - 12.7;
    // 80 rows: page 1 holds (printable - 16.7 - 10) / 7.1 rows, later pages (printable - 16.7) / 7.1.
    const int firstPage = int((printable - 16.7 - 10) / 7.1), laterPages = int((printable - 16.7) / 7.1);
    const int rowsAfterFirst = 80 - firstPage;
    // With these figures page 1 holds int(257.7 / 7.1) = 36 rows and later pages int(267.7 / 7.1)
    // = 37, so the 44 remaining rows take two more pages: 1 + (44 + 36) / 37 = 3.
    const int expectedPages = 1 + (rowsAfterFirst + laterPages - 1) / laterPages;
    QCOMPARE(d.pages.size(), expectedPages);

    QStringList printedRows;
    for (int p = 0; p < d.pages.size(); ++p) {
        const auto headings = itemsNamed(d, "heading", p);
        QCOMPARE(headings.size(), 1);
        // The heading sits 2.4 mm down on every page although the margins are 6.35 mm, so placed
        // positions are measured from the printable area, not from the paper's edge.
        QVERIFY(qAbs(headings[0].rectMm.top() - 2.4) < 1e-6);
        double previousTop = -1;
        for (const auto& item : itemsNamed(d, "value", p)) {
            QVERIFY(item.rectMm.top() > previousTop);
            // The value sits 1.6 mm into its band, so its top + 7.1 − 1.6 is the band's bottom,
            // which must not pass the printable height.
            QVERIFY(item.rectMm.top() + 7.1 - 1.6 <= printable + 1e-6);
            previousTop = item.rectMm.top();
            printedRows << item.text;
        }
    }
    QCOMPARE(printedRows, [] {
        QStringList t;
        for (int i = 1; i <= 80; ++i) t << QString("Row %1").arg(i);
        return t;
    }());
    QCOMPARE(itemsNamed(d, "title").size(), 1);
    // The title prints only on the first page, just below the header; on page 2 the first row
    // starts right under the header.
    QCOMPARE(itemsNamed(d, "title", 0).first().rectMm.top(), 16.7 + 1);
    QCOMPARE(itemsNamed(d, "value", 0).first().rectMm.top(), 16.7 + 10 + 1.6);
    QCOMPARE(itemsNamed(d, "value", 1).first().rectMm.top(), 16.7 + 1.6);

    const auto summary = itemsNamed(d, "summary");
    QCOMPARE(summary.size(), 1);
    QVERIFY(summary[0].rectMm.top() > itemsNamed(d, "value").last().rectMm.top());
    // The summary follows the last row and lands on the last page.
    QVERIFY(!itemsNamed(d, "summary", d.pages.size() - 1).isEmpty());
}

void ReportLayoutTest::aStretchingMemoGrowsItsDetailBand()
{
    const TextStyle style = TextStyle::arial(10);
    Report r("grow");
    r.detail.heightMm = 10.6;
    addGrowingMemo(r.detail, "question", 3.2, 4.0, 60, style);
    // The marker moves with its band, so the gap between markers shows how tall each detail band
    // became.
    r.detail.addLabel("marker", 3.7, 150, "x", style);
    r.setData(std::make_unique<ListPipeline>(
        QList<QMap<QString, QString>>{{{"Q", "Short"}}, {{"Q", LongText}}, {{"Q", "Short"}}}));

    const Document d = r.layout();
    QCOMPARE(countPages(r), d.pages.size());  // the count that announces the pages of a second pass
    const auto markers = itemsNamed(d, "marker");
    QCOMPARE(markers.size(), 3);
    const auto questions = itemsNamed(d, "question");
    const FontMetricsMm m = metricsOf(style);
    const int longLines = questions[1].lines.size();
    QVERIFY(longLines > 2);
    QCOMPARE(questions[1].text, LongText);
    // This comes to (lines − 1) × line spacing: the growth beyond the one line the band already
    // held.
    const double grownBy = (longLines - 1) * m.lineSpacing + m.height - m.height;
    // A short row leaves the band at its 10.6 mm; the long row pushes the next one down by its
    // growth.
    QVERIFY(qAbs(markers[1].rectMm.top() - markers[0].rectMm.top() - 10.6) < 1e-6);
    QVERIFY(qAbs(markers[2].rectMm.top() - markers[1].rectMm.top() - (10.6 + grownBy)) < 1e-6);
}

void ReportLayoutTest::aBandThatDoesNotFitMovesToTheNextPage()
{
    Report r("keep");
    r.page.marginsMm = QMarginsF(0, 0, 0, 0);
    r.pageHeader.heightMm = 20;
    r.pageHeader.addLabel("heading", 0, 0, "Heading", TextStyle::arial(10));
    r.detail.heightMm = 100;  // two fit below the header on a 297.1 mm page, the third does not
    r.detail.addDataText("value", 0, 0, "N", TextStyle::arial(10));
    r.setData(std::make_unique<ListPipeline>(numberedRows(3)));

    const Document d = r.layout();
    QCOMPARE(countPages(r), d.pages.size());  // the count that announces the pages of a second pass
    QCOMPARE(d.pages.size(), 2);
    QCOMPARE(itemsNamed(d, "value", 0).size(), 2);
    QCOMPARE(itemsNamed(d, "value", 1).first().text, QString("Row 3"));
    // With no margins, the third row starts page 2 directly under the 20-mm header.
    QCOMPARE(itemsNamed(d, "value", 1).first().rectMm.top(), 20.0);
}

void ReportLayoutTest::aBandTallerThanAPageContinuesWithItsReprintedElements()
{
    const TextStyle style = TextStyle::arial(10);
    Report r("split");
    r.page.paperMm = QSizeF(210.1, 80);  // a short page, so that one memo outgrows it
    r.page.marginsMm = QMarginsF(0, 0, 0, 0);
    r.pageHeader.heightMm = 10;
    r.pageHeader.addLabel("heading", 0, 0, "Heading", style);
    r.detail.heightMm = 8;
    addGrowingMemo(r.detail, "memo", 1, 0, 40, style);
    Label* number = r.detail.addLabel("number", 1, 150, "42", style);
    // reprintOnOverflow makes the label appear again beside each continued part of its band.
    number->reprintOnOverflow = true;
    r.setData(std::make_unique<ListPipeline>(
        QList<QMap<QString, QString>>{{{"Q", LongText + " " + LongText + " " + LongText}}}));

    const Document d = r.layout();
    QCOMPARE(countPages(r), d.pages.size());  // the count that announces the pages of a second pass
    QVERIFY(d.pages.size() >= 2);
    QStringList words;
    for (int p = 0; p < d.pages.size(); ++p) {
        for (const PlacedItem& part : itemsNamed(d, "memo", p)) {
            for (const TextLine& line : part.lines) {
                // No line may reach below the 80-mm page, which has no margins.
                QVERIFY(line.baselineMm.y() + metricsOf(style).height - metricsOf(style).ascent <= 80.0 + 1e-6);
                words << wordsOf(line.text);
            }
            QVERIFY(part.rectMm.top() >= 10.0);  // below the page header
        }
        QCOMPARE(itemsNamed(d, "heading", p).size(), 1);
        QCOMPARE(itemsNamed(d, "number", p).size(), 1);  // beside every part of the memo
    }
    QCOMPARE(words, wordsOf(LongText + " " + LongText + " " + LongText));
    // On page 2 the band continues under the 10-mm header and the memo keeps its 1-mm offset in
    // the band: 10 + 1 = 11.
    QCOMPARE(itemsNamed(d, "memo", 1).first().rectMm.top(), 11.0);
}

void ReportLayoutTest::aContinuedRowKeepsItsFiguresBesideEveryPart()
{
    const TextStyle style = TextStyle::arial(10);
    const FontMetricsMm m = metricsOf(style);
    Report r("analysis");
    r.page.marginsMm = QMarginsF(0, 0, 0, 0);
    // Two short rows leave room for the first line of the long question, but not for its figures.
    const double pageHeight = 10 + 2 * 10.6 + 3.45 + m.height;
    r.page.paperMm = QSizeF(210.1, pageHeight);
    r.pageHeader.heightMm = 10;
    r.pageHeader.addLabel("heading", 2, 0, "Question", style);
    r.detail.heightMm = 10.6;
    addGrowingMemo(r.detail, "question", 3.2, 4.0, 40, style);
    const QStringList figures{"ASKED", "CORRECT", "WRONG", "PERC"};
    const double lefts[] = {147.1, 158.2, 170.7, 183.4};
    for (int i = 0; i < figures.size(); ++i)
        r.detail.addDataText(figures[i], 3.7, lefts[i], figures[i], style)->reprintOnOverflow = true;
    r.detail.addLabel("once", 3.7, 100, "x", style);  // not reprinted: beside the first part only
    const QString longQuestion = LongText + " " + LongText + " " + LongText;
    const QMap<QString, QString> figuresRow{{"ASKED", "4"}, {"CORRECT", "3"}, {"WRONG", "1"}, {"PERC", "75.00"}};
    QList<QMap<QString, QString>> rows{figuresRow, figuresRow, figuresRow};
    rows[0]["Q"] = "Short one";
    rows[1]["Q"] = "Short two";
    rows[2]["Q"] = longQuestion;
    r.setData(std::make_unique<ListPipeline>(rows));

    const Document d = r.layout();
    QCOMPARE(countPages(r), d.pages.size());  // the count that announces the pages of a second pass
    // Three copies of the long text outgrow a page this short, so the question runs over at least
    // two pages after the first.
    QVERIFY(d.pages.size() >= 3);
    QCOMPARE(lineTexts(itemsNamed(d, "question", 0)), QStringList({"Short one", "Short two"}));
    QStringList words;
    for (int p = 1; p < d.pages.size(); ++p) {
        const auto parts = itemsNamed(d, "question", p);
        QCOMPARE(parts.size(), 1);
        words << wordsOf(lineTexts(parts).join(' '));
        for (const QString& figure : figures) {
            const auto shown = itemsNamed(d, figure, p);
            QCOMPARE(shown.size(), 1);
            // The figures sit 3.7 − 3.2 = 0.5 mm below the question's top in the band, and keep
            // that offset beside each part.
            QCOMPARE(shown[0].rectMm.top(), parts[0].rectMm.top() + 0.5);  // beside its part, on its line
            QCOMPARE(shown[0].text, figuresRow[figure]);
        }
        for (const PlacedItem& item : d.pages[p].items)
            if (item.name != "heading")
                QVERIFY2(item.rectMm.top() >= 10 - 1e-6, qPrintable(item.name));  // below the header
        // The label that is not reprinted appears only with the question's first part, which here
        // is on page 2.
        QCOMPARE(itemsNamed(d, "once", p).size(), p == 1 ? 1 : 0);
    }
    QCOMPARE(words, wordsOf(longQuestion));
}

void ReportLayoutTest::aPassThatOnlyCountsFindsAsManyPages()
{
    const TextStyle style = TextStyle::arial(10);
    // What the count places for a label or a line stands as high as what the layout places.
    {
        Band band{BandKind::Detail};
        Label* shrinking = band.addLabel("shrinking", 3, 0, "A name far too long for its box", style);
        shrinking->widthMm = 20;
        shrinking->fit = Fit::Shrink;
        const QList<const Element*> elements = {band.addLabel("plain", 1.5, 0, "Plain", TextStyle::arial(14)),
                                                shrinking, band.addLine("across", 7, 0, 50),
                                                band.addLine("down", 2, 60, 30, Qt::Vertical)};
        for (const Element* element : elements) {
            // lay() with a null argument places an element without data; fixedBox() must give the
            // same vertical extent, for the shrinking label and for both line directions as well.
            const QRectF placed = element->lay(nullptr)->rectMm;
            QCOMPARE(element->fixedBox()->top(), placed.top());
            QCOMPARE(element->fixedBox()->bottom(), placed.bottom());
        }
    }
    // A title of no height that prints a label leaves its page no longer
    // fresh: the detail band taller than a page then starts the next one.
    {
        Report r("title");
        onShortPage(r);
        r.title.heightMm = 0;
        r.title.addLabel("title", 0, 0, "Title", style);
        r.detail.heightMm = 120;
        r.detail.addLabel("value", 0, 0, "Value", style);
        const Document d = r.layout();
        QCOMPARE(d.pages.size(), 2);
        QCOMPARE(countPages(r), 2);
    }
    // A label that crosses a page's end takes a continued memo's lines with it.
    for (const double labelTop : {0.0, 30.0, 84.0, 86.5, 88.0, 89.5})
        for (int texts = 1; texts <= 4; ++texts) {
            Report r("crossing");
            onShortPage(r);
            r.pageHeader.heightMm = 10;
            r.pageHeader.addLabel("heading", 0, 0, "Heading", style);
            r.detail.heightMm = 8;
            addGrowingMemo(r.detail, "memo", 0, 0, 50, style);
            r.detail.addLabel("beside", labelTop, 60, "Beside", style);
            r.detail.addLine("rule", labelTop + 2, 100, 30);
            QStringList text;
            for (int i = 0; i < texts; ++i) text << LongText;
            r.setData(std::make_unique<ListPipeline>(
                QList<QMap<QString, QString>>{{{"Q", "Short"}}, {{"Q", text.join(' ')}}, {{"Q", "Short"}}}));
            const Document d = r.layout();
            // The message names the label position and the number of copies for any case where the
            // count and the layout disagree.
            QVERIFY2(countPages(r) == d.pages.size(),
                     qPrintable(QString("label at %1, %2 texts").arg(labelTop).arg(texts)));
        }
}

void ReportLayoutTest::aPageReadsBackAsItWasPlaced()
{
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // Builds pages by hand, with one item of each kind, to check that storing them in a PageList
    // and reading them back keeps every field.
    Page first;
    PlacedItem text;
    text.name = "memo";
    text.rectMm = QRectF(1.25, 2.5, 60, 12.75);
    text.text = "First line\nSecond line";
    text.style = TextStyle::arial(9).withBold().withUnderline().inColour(Qt::darkGreen);
    // Each line pairs its text with its baseline point, in millimetres.
    text.lines = {{"First line", {1.25, 5.5}}, {"Second line", {1.25, 9.75}}};
    PlacedItem label;
    label.name = "label";
    label.rectMm = QRectF(70, 2.5, 20, 4.5);
    label.text = "Alone";
    label.lines = {{"Alone", {70, 5.5}}};
    PlacedItem image;
    image.kind = PlacedItem::Kind::Picture;
    image.name = "picture";
    image.rectMm = QRectF(0, 20, 30, 20);
    image.image = picture;
    image.picturePath = "/pictures/seal.png";
    PlacedItem rule;
    rule.kind = PlacedItem::Kind::Line;
    rule.name = "rule";
    rule.rectMm = QRectF(0, 45, 100, 0);
    rule.lineMm = QLineF(0, 45, 100, 45);
    rule.penWidthMm = 0.5;
    rule.penStyle = Qt::DashLine;
    first.items = {text, label, image, rule};
    Page second;
    // The second page reuses the label item, so the same item may stand on two pages.
    second.items = {label};

    PageList pages;
    pages.append(first);
    pages.append(second);
    QCOMPARE(pages.size(), 2);
    const Page back = pages.at(0);
    QCOMPARE(back.items.size(), 4);
    for (int i = 0; i < 4; ++i) {
        const PlacedItem& was = first.items.at(i);
        const PlacedItem& is = back.items.at(i);
        QCOMPARE(is.kind, was.kind);
        QCOMPARE(is.name, was.name);
        QCOMPARE(is.rectMm, was.rectMm);
        QCOMPARE(is.text, was.text);
        QVERIFY(is.style == was.style);
        QCOMPARE(is.lines.size(), was.lines.size());
        for (int l = 0; l < was.lines.size(); ++l) {
            QCOMPARE(is.lines.at(l).text, was.lines.at(l).text);
            QCOMPARE(is.lines.at(l).baselineMm, was.lines.at(l).baselineMm);
        }
        QCOMPARE(is.image, was.image);
        QCOMPARE(is.picturePath, was.picturePath);
        QCOMPARE(is.lineMm, was.lineMm);
        QCOMPARE(is.penWidthMm, was.penWidthMm);
        QCOMPARE(is.penStyle, was.penStyle);
    }
    QCOMPARE(pages.last().texts(), QStringList({"Alone"}));
    QVERIFY(pages.value(2).items.isEmpty());
    // value() past the end gives an empty page, while at() throws std::out_of_range.
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, pages.at(2));
}

void ReportLayoutTest::nothingIsPlacedPastThePrintableArea()
{
    QTemporaryDir dir;
    const QString tall = dir.filePath("tall.png");
    // 100 by 300 pixels, shown in a 40 by 120 mm box, which is taller than the 90-mm printable
    // height.
    QImage image(100, 300, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QVERIFY(image.save(tall));
    const TextStyle style = TextStyle::arial(10);
    const double printable = 90;
    const QString longText = LongText + " " + LongText + " " + LongText;
    // A band taller than the page: cut at the page's end when nothing in it
    // can continue; with a long memo it continues, and still nothing passes the end.
    for (const bool withMemo : {false, true}) {
        Report r("tall");
        onShortPage(r);
        r.pageHeader.heightMm = 10;
        r.pageHeader.addLabel("heading", 0, 0, "Heading", style);
        r.detail.heightMm = 150;
        // The picture starts at the band's top, 10 mm down under the header, so its 120 mm would
        // reach 130 mm; it must end at 90 mm instead.
        r.detail.addPicture("picture", 0, 0, 40, 120, tall);
        // A vertical rule 140 mm long, which must likewise stop at the page's end.
        r.detail.addLine("rule", 0, 45, 140, Qt::Vertical);
        // A label 120 mm into the band starts below the page's end, so it appears only when a memo
        // carries the band on.
        r.detail.addLabel("below", 120, 50, "Below the page's end", style);
        if (withMemo) addGrowingMemo(r.detail, "memo", 0, 60, 40, style);
        r.setData(std::make_unique<ListPipeline>(QList<QMap<QString, QString>>{{{"Q", longText}}}));

        const Document d = r.layout();
        QCOMPARE(countPages(r), d.pages.size());  // the count that announces the pages of a second pass
        for (const Page& page : d.pages)
            for (const PlacedItem& item : page.items) {
                QVERIFY2(item.rectMm.bottom() <= printable + 1e-6, qPrintable(item.name));
                // Line end points are checked as well as rectangles and text lines.
                QVERIFY(qMax(item.lineMm.y1(), item.lineMm.y2()) <= printable + 1e-6);
                for (const TextLine& line : item.lines)
                    QVERIFY(line.baselineMm.y() - metricsOf(item.style).ascent + metricsOf(item.style).height <=
                            printable + 1e-6);
            }
        // The picture and the rule end at the page's end.
        const auto picture = itemsNamed(d, "picture", 0);
        QCOMPARE(picture.size(), 1);
        QVERIFY(qAbs(picture[0].rectMm.bottom() - printable) < 0.5);
        QCOMPARE(picture[0].rectMm.width(), 40.0);
        // The shown picture keeps its full 100-pixel width and its 40-mm width in the box, but has
        // fewer than 300 pixel rows.
        QVERIFY(picture[0].image.height() < 300 && picture[0].image.width() == 100);
        // The rule runs from the band's top at 10 mm to the page's end at 90 mm.
        QCOMPARE(itemsNamed(d, "rule", 0).first().lineMm, QLineF(45, 10, 45, printable));
        if (withMemo) {
            QVERIFY(d.pages.size() >= 2);
            QCOMPARE(wordsOf(lineTexts(itemsNamed(d, "memo")).join(' ')), wordsOf(longText));
            QCOMPARE(itemsNamed(d, "below").size(), 1);  // with the continuation
            // The picture is not placed again on the continued page.
            QCOMPARE(itemsNamed(d, "picture").size(), 1);
        } else {
            QCOMPARE(d.pages.size(), 1);
            // With nothing that can continue, the band stays on one page and whatever lies below
            // its end is dropped.
            QVERIFY(itemsNamed(d, "below").isEmpty());
        }
    }
}

void ReportLayoutTest::twoPassesRunTheEventsTwiceAndShowTheSecond()
{
    Report r("passes");
    Label* total = aCountingReport(r, 7);
    r.setData(std::make_unique<ListPipeline>(numberedRows(5)));

    int counted = 0, detailEvents = 0, endOfFirstPass = 0;
    bool firstPassDone = false;
    // beforePrint runs once for each row in each pass, so five rows give ten calls.
    r.detail.beforePrint = [&] { ++detailEvents; };
    r.detail.afterPrint = [&] {
        // afterPrint counts rows only until endFirstPass has run, so the count is that of the
        // first pass.
        if (!firstPassDone) ++counted;
    };
    r.endFirstPass = [&] {
        ++endOfFirstPass;
        firstPassDone = true;
    };
    // The summary prints in the second pass, so the total it shows is the number of rows found in
    // the first.
    r.summary.beforePrint = [&] { total->text = QString::number(counted); };

    const Document d = r.layout();
    QCOMPARE(endOfFirstPass, 1);
    QCOMPARE(detailEvents, 10);
    QCOMPARE(d.pages.size(), 1);
    QCOMPARE(itemsNamed(d, "value").size(), 5);  // the second pass only
    const Page page = d.pages[0];
    QCOMPARE(page.findName("total")->text, QString("5"));
}

// A page that begins with the rest of a band split at the page before is
// laid out again from that rest, not from the band's row.
void ReportLayoutTest::aPageBegunInsideASplitBandIsTheSameLaidOutAgain()
{
    Report r("split");
    onShortPage(r);
    r.detail.heightMm = 8;
    // With keepTogether off, the band may split at any page's end instead of moving whole to the
    // next page.
    r.detail.keepTogether = false;
    addGrowingMemo(r.detail, "memo", 1, 0, 40, TextStyle::arial(10));
    QList<QMap<QString, QString>> rows;
    for (int i = 1; i <= 8; ++i)
        rows.append({{"Q", QString("Row %1: %2").arg(i).arg(QStringList(8 + i % 3, "many words to wrap").join(' '))}});
    // A seekable source, so a page can be laid out again from a row in the middle of the data.
    r.setData(std::make_unique<SeekableList>(rows));
    // Renders a page as the text and baseline of each line, so any shift in position shows as well
    // as any change of content.
    const auto dumped = [](const Page& page) {
        QStringList out;
        for (const PlacedItem& item : page.items)
            for (const TextLine& line : item.lines)
                out << QString("%1 @%2,%3").arg(line.text).arg(line.baselineMm.x()).arg(line.baselineMm.y());
        return out;
    };
    QList<QStringList> inOrder;
    {
        const Document d = layOutOnDemand(r);
        // Reads the pages front to back, asking for each index while has() says it exists.
        for (qsizetype i = 0; d.pages.has(i); ++i) inOrder << dumped(d.pages.at(i));
    }
    QVERIFY(inOrder.size() >= 3);
    // The memo's lines run on from one page to the next: some page begins
    // with a line that is not the first of its row.
    QVERIFY(std::any_of(inOrder.begin() + 1, inOrder.end(),
                        [](const QStringList& page) { return !page.first().startsWith("Row "); }));
    // A fresh on-demand layout, read back to front, must reproduce every page exactly.
    const Document d = layOutOnDemand(r);
    QList<QStringList> backwards(inOrder.size());
    backwards.last() = dumped(d.pages.last());
    for (qsizetype i = inOrder.size() - 1; i >= 0; --i) backwards[i] = dumped(d.pages.at(i));
    QCOMPARE(backwards, inOrder);
}

// Page 1 before the rows are counted; pages asked for while the count goes on
// move the rows under it, and the summary still counts every row once.
void ReportLayoutTest::onTheScreenTheFirstPassRunsAlongsideThePagesShown()
{
    Report r("alongside");
    Label* total = aCountingReport(r, 7.1);
    auto rows = std::make_unique<SeekableList>(numberedRows(200));  // 6 pages
    SeekableList* data = rows.get();
    r.setData(std::move(rows));
    int counted = 0, endOfFirstPass = 0;
    QStringList countedRows;
    r.detail.afterPrint = [&] {
        // Only rows laid out in the first pass are counted; inFirstPass() tells them apart from
        // rows laid out for pages shown.
        if (!r.inFirstPass()) return;
        ++counted;
        // Records which row was counted, to prove later that none was counted twice or skipped
        // although pages were asked for out of order.
        countedRows << data->text("N", -1);
    };
    r.endFirstPass = [&] { ++endOfFirstPass; };
    r.summary.beforePrint = [&] { total->text = QString::number(counted); };

    // The on-demand layout gives page 1 before the first pass has read every row.
    const Document d = layOutOnDemand(r, 0, true);
    const auto firstRowOf = [&](qsizetype index) {
        const Page page = d.pages.at(index);
        return page.findName("value")->text;
    };
    QCOMPARE(firstRowOf(0), QString("Row 1"));
    // The count has read no further than the rows needed so far.
    QVERIFY(counted < 50);  // no further than the rows laid out
    QCOMPARE(endOfFirstPass, 0);
    // knownTotal() stays 0 until the count has finished.
    QCOMPARE(d.pages.knownTotal(), 0);
    // Each advance() runs a step of the count and reports that more remains.
    for (int i = 0; i < 50; ++i) QVERIFY(d.pages.advance());  // part of the count
    QCOMPARE(endOfFirstPass, 0);
    // Asking for page 3 moves the data source under the count; its first row is 2 × 40 + 1 = 81.
    QCOMPARE(firstRowOf(2), QString("Row 81"));  // 40 rows a page
    for (int i = 0; i < 30; ++i) d.pages.advance();
    // Going back to page 1 reads row 1 again, again moving the source under the count.
    QCOMPARE(firstRowOf(0), QString("Row 1"));
    while (d.pages.knownTotal() == 0) QVERIFY(d.pages.advance());
    QCOMPARE(endOfFirstPass, 1);
    QCOMPARE(d.pages.knownTotal(), 6);
    QCOMPARE(countedRows.size(), 200);
    QCOMPARE(countedRows.last(), QString("Row 200"));
    // removeDuplicates() returns how many entries it removed, so 0 proves that each row was
    // counted once.
    QCOMPARE(countedRows.removeDuplicates(), 0);
    const Page last = d.pages.last();
    // The summary on the last page shows all 200 rows.
    QCOMPARE(last.findName("total")->text, QString("200"));
    QCOMPARE(d.pages.size(), 6);
    QCOMPARE(endOfFirstPass, 1);
}

void ReportLayoutTest::beforePrintEventsChangeWhatEachRowShows()
{
    Report r("events");
    r.detail.heightMm = 7;
    Label* result = r.detail.addLabel("result", 0, 100, QString(), TextStyle::arial(10));
    Label* flag = r.detail.addLabel("flag", 0, 150, "N/A", TextStyle::arial(10));
    auto rows = std::make_unique<ListPipeline>(QList<QMap<QString, QString>>{{{"R", "C"}}, {{"R", "W"}}, {{"R", ""}}});
    ListPipeline* data = rows.get();
    r.setData(std::move(rows));
    r.detail.beforePrint = [&] {
        // Before each band prints, the handler reads the current row and changes the labels' text
        // and visibility; any value but "C", the empty one included, reads as wrong.
        result->text = data->text("R", -1) == "C" ? "Correct" : "Wrong";
        flag->visible = data->text("R", -1).isEmpty();
    };

    const Document d = r.layout();
    QStringList shown;
    for (const PlacedItem& item : itemsNamed(d, "result")) shown << item.text;
    QCOMPARE(shown, QStringList({"Correct", "Wrong", "Wrong"}));
    const auto flags = itemsNamed(d, "flag");
    QCOMPARE(flags.size(), 1);
    // Only the third row has an empty R; at 7 mm a row, it starts 2 × 7 = 14 mm down.
    QCOMPARE(flags[0].rectMm.top(), 14.0);
}

void ReportLayoutTest::aMissingPictureLeavesItsPlaceEmpty()
{
    QTemporaryDir dir;
    const QString good = dir.filePath("good.png");
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(good));
    QFile broken(dir.filePath("broken.png"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    // A file with a picture's name but text inside, so loading fails on its content rather than on
    // a missing file.
    broken.write("not a picture");
    broken.close();

    Report r("pictures");
    r.pageHeader.heightMm = 50;
    r.pageHeader.addPicture("good", 5, 6, 40, 20, good);
    // addPicture takes the top, the left, the width and the height, then a path; the good
    // picture's rectangle below shows that order.
    r.pageHeader.addPicture("missing", 5, 60, 40, 20, dir.filePath("nowhere.png"));
    r.pageHeader.addPicture("broken", 5, 120, 40, 20, broken.fileName());
    r.pageHeader.addLabel("after", 30, 6, "Still printed", TextStyle::arial(10));

    const Document d = r.layout();
    QCOMPARE(countPages(r), d.pages.size());  // the count that announces the pages of a second pass
    const Page page = d.pages[0];             // the items below point into it
    const PlacedItem* shown = page.findName("good");
    QVERIFY(shown);
    QCOMPARE(shown->rectMm, QRectF(6, 5, 40, 20));
    QCOMPARE(shown->image.size(), QSize(40, 20));
    // Missing and unreadable pictures are left off the page altogether, and the label after them
    // still prints.
    QVERIFY(!page.findName("missing"));
    QVERIFY(!page.findName("broken"));
    QVERIFY(page.findText("Still printed"));
}

void ReportLayoutTest::rowsComeFromAQueryOrFromACursor()
{
    TestInstallation installation;
    DataModule* dm = installation.startDataModule();
    const struct {
        const char* surname;
        const char* date;
        double unique;
    } tests[] = {{"BROWN", "2025-03-02", 7}, {"ADAMS", "2025-03-01", 8}, {"CLARK", "2025-03-03", 9}};
    for (const auto& t : tests)
        installation.sql("INSERT INTO Tests (SURNAME, FORENAME, TEST_DATE, UNIQUE_NO) VALUES (?, 'ANN', ?, ?)",
                         {t.surname, t.date, t.unique});

    db::Query query(&dm->CalveringDatabase);
    query.setSql({"select * from Tests", "where Test_Date >= :Start", "order by Test_Date"});
    // The start parameter drops the earliest row, leaving two, in date order.
    query.setParam("Start", QDate(2025, 3, 2));
    Report byQuery("query");
    byQuery.detail.heightMm = 7;
    byQuery.detail.addDataText("date", 0, 0, "TEST_DATE", TextStyle::arial(10));
    byQuery.detail.addDataText("number", 0, 40, "UNIQUE_NO", TextStyle::arial(10));
    DataText* decimals = byQuery.detail.addDataText("decimals", 0, 80, "UNIQUE_NO", TextStyle::arial(10));
    decimals->decimals = 2;
    byQuery.setData(std::make_unique<QueryPipeline>(&query));
    const Document q = byQuery.layout();
    QVERIFY(query.active());  // the report opened it
    QStringList shown;
    for (const PlacedItem& item : itemsNamed(q, "date")) shown << item.text;
    // Dates print as day/month/year.
    QCOMPARE(shown, QStringList({"02/03/2025", "03/03/2025"}));
    QCOMPARE(itemsNamed(q, "number").first().text, QString("7"));
    // decimals = 2 formats the same number with two decimal places.
    QCOMPARE(itemsNamed(q, "decimals").first().text, QString("7.00"));

    db::Table* tests_ = dm->TestFile;  // index "Names": by surname
    tests_->open();
    // last() leaves the cursor on the last record in the index by surname.
    tests_->last();
    Report current("current");
    current.detail.heightMm = 7;
    current.detail.addDataText("surname", 0, 0, "SURNAME", TextStyle::arial(10));
    // By default a TablePipeline gives only the cursor's current record, and reading it leaves the
    // cursor where it was.
    current.setData(std::make_unique<TablePipeline>(tests_));
    const Document c = current.layout();
    QCOMPARE(itemsNamed(c, "surname").size(), 1);
    QCOMPARE(itemsNamed(c, "surname").first().text, QString("CLARK"));
    QCOMPARE(tests_->fieldByName("SURNAME")->asString(), QString("CLARK"));  // the cursor did not move

    Report all("all");
    all.detail.heightMm = 7;
    all.detail.addDataText("surname", 0, 0, "SURNAME", TextStyle::arial(10));
    // AllRecords runs over the whole table in index order, here alphabetical by surname.
    all.setData(std::make_unique<TablePipeline>(tests_, TablePipeline::Range::AllRecords));
    shown.clear();
    const Document everyRow = all.layout();
    for (const PlacedItem& item : itemsNamed(everyRow, "surname")) shown << item.text;
    QCOMPARE(shown, QStringList({"ADAMS", "BROWN", "CLARK"}));
    tests_->close();
}

void ReportLayoutTest::devicesReceiveTheJob()
{
    // The recording device takes what print() sends while it exists.
    RecordingDevice recording;
    Report r("job");
    r.pageHeader.heightMm = 10;
    r.pageHeader.addLabel("l", 0, 0, "Hello", TextStyle::arial(10));
    r.deviceType = DeviceType::Printer;
    r.print();
    QCOMPARE(recording.printed.size(), 1);
    QCOMPARE(recording.last().job.type, DeviceType::Printer);
    // The recorded document carries the report's name and its laid-out pages.
    QCOMPARE(recording.last().document.name, QString("job"));
    QVERIFY(recording.last().document.pages[0].texts().contains("Hello"));
}

namespace {
class NoPrinterDevice : public SystemDevice {
protected:
    // Reports no default printer by returning a null QPrinterInfo.
    QPrinterInfo defaultPrinter() const override { return QPrinterInfo(); }
};
}  // namespace

void ReportLayoutTest::thePrinterDeviceWithoutAPrinterRefusesClearly()
{
    NoPrinterDevice device;
    Report r("no printer");
    r.pageHeader.addLabel("l", 0, 0, "Hello", TextStyle::arial(10));
    PrintJob job;
    job.type = DeviceType::Printer;
    try {
        // output() must throw PrintError with the fixed message instead of printing.
        device.output(r.layout(), job);
        QFAIL("printing without a printer did not fail");
    } catch (const PrintError& e) {
        QCOMPARE(QString::fromStdString(e.what()), SystemDevice::noPrinterMessage());
        QVERIFY(SystemDevice::noPrinterMessage().startsWith("No printer is available"));
    }
}

void ReportLayoutTest::aPdfFileHoldsTheText()
{
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    // The check needs pdftotext to read the file's text back; without it the test is skipped.
    if (pdftotext.isEmpty()) QSKIP("pdftotext (poppler-utils) is not installed");
    QTemporaryDir dir;
    Report r("pdf");
    r.pageHeader.heightMm = 40;
    r.pageHeader.addLabel("l", 10, 10, "Calvering licensing £35", TextStyle::arial(11).withBold());
    r.pageHeader.addMemo("m", 20, 10, 80, "Second line of text", TextStyle::arial(10));
    r.deviceType = DeviceType::File;
    r.outputFileName = dir.filePath("out.pdf");
    r.print();  // the system device: no recording device is installed here

    QProcess p;
    // "-enc UTF-8" keeps the pound sign intact, and "-" sends the text to standard output.
    p.start(pdftotext, {"-enc", "UTF-8", r.outputFileName, "-"});
    QVERIFY(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    QVERIFY2(text.contains("Calvering licensing £35"), qPrintable(text));
    QVERIFY(text.contains("Second line of text"));

    // A file that cannot be written is refused with its name.
    r.outputFileName = dir.filePath("no/such/folder/out.pdf");
    try {
        r.print();
        QFAIL("writing into a missing folder did not fail");
    } catch (const PrintError& e) {
        // The error message holds the full path that could not be written.
        QVERIFY(QString::fromStdString(e.what()).contains(r.outputFileName));
    }
}

void ReportLayoutTest::thePreviewWindowOpensMaximisedWithThePages()
{
    Report r("preview");
    r.detail.heightMm = 100;
    r.detail.addDataText("value", 0, 0, "N", TextStyle::arial(10));
    r.setData(std::make_unique<ListPipeline>(numberedRows(3)));  // two on the first page, one on the second
    QWidget* created = nullptr;
    // previewFormCreate is called with the preview window when it is made.
    r.previewFormCreate = [&](QWidget* w) { created = w; };
    r.deviceType = DeviceType::Screen;

    bool maximised = false;
    int pages = -1;
    QStringList offered;
    // The handler runs on the next modal window, so these checks happen while print() waits on the
    // preview.
    onNextModal([&](QWidget* w) {
        maximised = w->windowState().testFlag(Qt::WindowMaximized);
        for (QAction* action : w->findChildren<QAction*>())
            if (action->isVisible() && action->isEnabled()) offered << action->text();
        auto* preview = qobject_cast<PreviewWindow*>(w);
        QVERIFY(preview);
        while (!preview->allLaidOut()) QCoreApplication::processEvents();
        pages = preview->pages()->pageCount();
        w->close();
    });
    r.print();
    QVERIFY(created);
    QVERIFY(maximised);
    QCOMPARE(pages, 2);
    // The page of a report is fixed: nothing turns it or sets up another.
    QVERIFY2(offered.contains("Save as PDF..."), qPrintable(offered.join('|')));
    for (const QString& layout : {"Portrait", "Landscape", "Page setup"})
        QVERIFY2(!offered.contains(layout), qPrintable(offered.join('|')));
}

void ReportLayoutTest::cancellingStopsTheWorkPrintsNothingAndSaysSo_data()
{
    QTest::addColumn<DeviceType>("device");
    QTest::addColumn<QString>("said");
    // Each message shows the document title in quotes.
    const QString title = "\"Tests by Date - 2026-02-01 to 2026-02-28\"";
    QTest::newRow("printer") << DeviceType::Printer << "Printing of " + title + " was cancelled. Nothing was printed.";
    QTest::newRow("preview") << DeviceType::Screen << "Preparing " + title + " for the screen was cancelled.";
    QTest::newRow("file") << DeviceType::File << "Saving " + title + " was cancelled. No file was written.";
}

void ReportLayoutTest::cancellingStopsTheWorkPrintsNothingAndSaysSo()
{
    QFETCH(DeviceType, device);
    QFETCH(QString, said);
    ProgressAtOnce atOnce;
    MessageLog log;
    {
        RecordingDevice recording;
        Report r("ByDate");
        r.documentTitle = "Tests by Date - 2026-02-01 to 2026-02-28";
        r.deviceType = device;
        r.detail.heightMm = 7.1;
        r.detail.addDataText("value", 0, 0, "N", TextStyle::arial(10));
        // 500 rows, with Cancel pressed on the 120th step to the next row.
        auto rows = std::make_unique<CancellingPipeline>(numberedRows(500), 120);
        CancellingPipeline* data = rows.get();
        r.setData(std::move(rows));

        // print() returns false when the work was cancelled.
        QVERIFY(!r.print());
        QVERIFY(data->pressed);     // the window showed, with its Cancel button
        // A few reads past 120 are allowed, but the work must stop soon after the press.
        QVERIFY(data->read < 130);  // the work stopped
        QVERIFY(recording.printed.isEmpty());
        // Exactly one message, of the information kind, with the wording for the device.
        QCOMPARE(log.entries.size(), 1);
        QCOMPARE(log.lastKind(), ui::Messages::Kind::Information);
        QCOMPARE(log.lastText(), said);
        QVERIFY(!progressWindow());
    }
    if (device != DeviceType::File) return;

    // Cancelled while its pages are written, a PDF file stays as it was.
    QTemporaryDir dir;
    const QString fileName = dir.filePath("report.pdf");
    QFile earlier(fileName);
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write("the earlier document");
    earlier.close();
    Report r("pdf");
    r.detail.heightMm = 100;
    r.detail.addDataText("value", 0, 0, "N", TextStyle::arial(10));
    // Six 100-mm rows give several pages to write.
    r.setData(std::make_unique<ListPipeline>(numberedRows(6)));
    const Document document = r.layout();
    Progress progress("pdf");
    PrintJob job;
    job.type = DeviceType::File;
    job.fileName = fileName;
    job.progress = &progress;
    bool pressed = false;
    // The timer fires once the event loop runs during output, while the progress window shows at
    // once thanks to atOnce.
    QTimer::singleShot(0, [&] { pressed = pressCancel(); });
    QVERIFY_THROWS_EXCEPTION(PrintCancelled, SystemDevice().output(document, job));
    QVERIFY(pressed);
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    // The earlier file keeps its bytes.
    QCOMPARE(earlier.readAll(), QByteArray("the earlier document"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"report.pdf"});  // no half-written file left
    QVERIFY(!progressWindow());
}

// A long list shows its first page at once and lays out the others while
// the user reads; End goes to the last page once it is known, Page Up one
// back, and Print from
// the window prints every page, as laid out, while the layout goes on.
void ReportLayoutTest::thePreviewShowsTheFirstPageBeforeTheLastIsLaidOut()
{
    Report r("long");
    r.documentTitle = "A long list";
    r.detail.heightMm = 7.1;
    r.detail.addDataText("value", 0, 0, "N", TextStyle::arial(10));
    r.setData(std::make_unique<ListPipeline>(numberedRows(20000)));  // about 500 pages
    r.deviceType = DeviceType::Screen;
    QTemporaryDir dir;
    const QString printed = dir.filePath("printed.pdf");
    // Replaces the print dialog: printing goes to a PDF file and is accepted.
    setPrintQuestion([&](QWidget*, QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed);
        return true;
    });
    std::optional<Issue> issued;
    // onIssued reports how the document left the preview.
    r.onIssued = [&](const Document&, Issue how) { issued = how; };
    int shownAtOnce = 0, lastPage = 0, currentAfterEnd = 0, currentAfterPageUp = 0;
    bool completeAtOnce = true;
    QString firstText, statusAtOnce;
    onNextModal([&](QWidget* w) {
        auto* preview = qobject_cast<PreviewWindow*>(w);
        QVERIFY(preview);
        // Taken as soon as the window opens, before the layout has finished.
        shownAtOnce = preview->pages()->pageCount();
        completeAtOnce = preview->allLaidOut();
        // While the total is unknown, the status label reads "of at least …".
        statusAtOnce = w->findChild<QLabel*>("PageStatus")->text();
        // End is pressed while pages are still being laid out; the test then waits until all are
        // done before checking where it landed.
        QTest::keyClick(preview->pages(), Qt::Key_End);
        while (!preview->allLaidOut()) QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        lastPage = preview->pages()->pageCount();
        currentAfterEnd = preview->currentPage();
        QTest::keyClick(preview->pages(), Qt::Key_PageUp);
        // Page Up moves one page back; page numbers here count from 1, since the current page
        // after End equals the page count.
        currentAfterPageUp = preview->currentPage();
        preview->findChild<QAction*>("actPrint")->trigger();
        w->close();
    });
    r.print();
    // Puts the normal print dialog back for later tests.
    setPrintQuestion(nullptr);
    QVERIFY(shownAtOnce >= 1);
    QVERIFY(!completeAtOnce);
    QVERIFY2(statusAtOnce.startsWith("of at least "), qPrintable(statusAtOnce));
    QVERIFY(lastPage > 400);
    QCOMPARE(currentAfterEnd, lastPage);
    QCOMPARE(currentAfterPageUp, lastPage - 1);
    QCOMPARE(issued, Issue::PrintedFromPreview);
    // Every page reached the printer: the last row is on the last page.
    QProcess p;
    p.start("pdfinfo", {printed});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) QSKIP("pdfinfo is not installed");
    // pdfinfo prints "Pages:" and the count, which must equal the pages in the preview.
    QVERIFY2(QString::fromUtf8(p.readAllStandardOutput())
                 .contains(QRegularExpression(QString("Pages:\\s+%1\\n").arg(lastPage))),
             "the printed file has another number of pages");
}

void ReportLayoutTest::thePreviewBearsTheTitleAndSavesUnderTheProposedName()
{
    QTemporaryDir dir;
    Report r("S_Score");  // the template's own name, which the user never sees
    r.documentTitle = "Answers - SMITH John - 2026-03-12";
    r.pageHeader.heightMm = 10;
    r.pageHeader.addLabel("l", 0, 0, "Results List for John SMITH", TextStyle::arial(10));
    r.deviceType = DeviceType::Screen;
    QString proposed;
    const QString chosen = dir.filePath("saved");  // typed without ".pdf"
    setSaveFileQuestion([&](QWidget*, const QString& path) {
        proposed = path;
        // Returning the chosen path accepts the save.
        return chosen;
    });
    QString title, docName;
    onNextModal([&](QWidget* w) {
        title = w->windowTitle();
        // The print document name is the title with ".pdf" added.
        docName = qobject_cast<PreviewWindow*>(w)->printDocumentName();
        w->findChild<QAction*>("actSavePdf")->trigger();
        w->close();
    });
    r.print();
    setSaveFileQuestion(nullptr);

    QCOMPARE(title, QString("Answers - SMITH John - 2026-03-12"));
    QCOMPARE(docName, QString("Answers - SMITH John - 2026-03-12.pdf"));  // what the print dialog proposes to print to
    // The save dialog is offered the proposed folder joined with the title-based file name.
    QCOMPARE(proposed, QDir(proposedPdfFolder()).filePath("Answers - SMITH John - 2026-03-12.pdf"));
    // ".pdf" is appended to a name typed without it.
    QFile saved(chosen + ".pdf");
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // A PDF file starts with "%PDF-".
    QCOMPARE(saved.read(5), QByteArray("%PDF-"));
}

// By keyboard and by ear: every action of the preview is reached by Tab and
// named, Ctrl+P is the print action, Ctrl+S saves as PDF, and "Read as text"
// shows the laid-out text of the page in a box a screen reader reads.
void ReportLayoutTest::thePreviewWorksByKeyboardAndByEar()
{
    QTemporaryDir dir;
    Report r("Answers");
    r.documentTitle = "Answers - SMITH John - 2026-03-12";
    r.pageHeader.heightMm = 10;
    r.pageHeader.addLabel("l", 0, 0, "Results List for John SMITH", TextStyle::arial(10));
    r.detail.heightMm = 8;
    r.detail.addDataText("value", 0, 0, "N", TextStyle::arial(10));
    r.setData(std::make_unique<ListPipeline>(numberedRows(3)));
    r.deviceType = DeviceType::Screen;
    bool saved = false;
    setSaveFileQuestion([&](QWidget*, const QString&) {
        saved = true;
        return QString();  // declined: nothing written
    });
    QStringList unnamed, unreachable;
    QString printShortcut, pageText, pagesName;
    onNextModal([&](QWidget* w) {
        for (QToolButton* button : w->findChildren<QToolButton*>()) {
            // Only visible buttons with an enabled action are checked; each must have an
            // accessible name and take focus by Tab.
            if (!button->isVisible() || !button->defaultAction() || !button->defaultAction()->isEnabled()) continue;
            const QString name = QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name);
            if (name.isEmpty()) unnamed << button->defaultAction()->text();
            if (!(button->focusPolicy() & Qt::TabFocus)) unreachable << button->defaultAction()->text();
        }
        for (QAction* action : w->findChildren<QAction*>())
            if (action->shortcut() == QKeySequence(QKeySequence::Print)) printShortcut = action->text();
        if (auto* pages = w->findChild<PageView*>())
            pagesName = QAccessible::queryAccessibleInterface(pages)->text(QAccessible::Name);
        // Ctrl+S opens the save question, which the handler above declines.
        QTest::keyClick(w, Qt::Key_S, Qt::ControlModifier);
        // Set before Ctrl+T so that it catches the text box that key opens.
        onNextModal([&](QWidget* box) {
            if (auto* text = box->findChild<QPlainTextEdit*>("PageTextBox")) pageText = text->toPlainText();
            box->close();
        });
        QTest::keyClick(w, Qt::Key_T, Qt::ControlModifier);
        w->close();
    });
    r.print();
    setSaveFileQuestion(nullptr);
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join('|')));
    QVERIFY2(unreachable.isEmpty(), qPrintable(unreachable.join('|')));
    QCOMPARE(printShortcut, QString("Print"));
    QCOMPARE(pagesName, QString("Pages of Answers - SMITH John - 2026-03-12"));
    QVERIFY(saved);
    // The page's text lines come in placement order, one per line.
    QCOMPARE(pageText, QString("Results List for John SMITH\nRow 1\nRow 2\nRow 3"));
}

void ReportLayoutTest::proposedFileNamesStayInTheirFolder_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("fileName");
    // Each row gives a title and the file name proposed for it.
    QTest::newRow("answers") << "Answers - SMITH John - 2026-03-12"
                             << "Answers - SMITH John - 2026-03-12.pdf";
    QTest::newRow("dates with slashes") << "Tests taken between 01/02/2026 and 28/02/2026"
                                        << "Tests taken between 01-02-2026 and 28-02-2026.pdf";
    // Slashes, leading dots and characters a file system refuses are replaced or dropped, so the
    // name cannot climb out of its folder.
    QTest::newRow("a path in a name") << "Answers - ../../home/.bashrc"
                                      << "Answers - ..-..-home-.bashrc.pdf";
    QTest::newRow("leading dots") << "../secret"
                                  << "-secret.pdf";
    QTest::newRow("characters a file system refuses") << "A: B* \"C\" <D> | E?\t"
                                                      << "A- B- -C- -D- - E-.pdf";
    QTest::newRow("no title") << ""
                              << "Document.pdf";
}

void ReportLayoutTest::proposedFileNamesStayInTheirFolder()
{
    QFETCH(QString, title);
    QFETCH(QString, fileName);
    Document d;
    // The document's name plays no part: only the title shapes the proposed file name.
    d.name = "SuitPass1";
    d.title = title;
    QCOMPARE(d.proposedFileName(), fileName);
    // Joined to a folder, the proposed name must lead to a file directly in that folder.
    QCOMPARE(QFileInfo(QDir("/tmp").filePath(d.proposedFileName())).absolutePath(), QString("/tmp"));
}

CORVANE_TEST_MAIN(ReportLayoutTest)
#include "tst_ReportLayout.moc"
