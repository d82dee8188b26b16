/*
 * Runs the question statistics from the dialog. Both buttons read the typed period and count it
 * through count(). count() wraps CountQuestionStatistics in a progress window and turns a Cancel
 * into a message and no result. The report button then shows the list on screen and closes the
 * dialog; the export button writes the CSV file and leaves the dialog open. The test type comes
 * from the radio group's item index cast to TestTypeChoice, so TestTypes must list its items in
 * the enum's order.
 */
#include "reports/QuestionStatisticsForm.h"

#include "data/DataModule.h"
#include "platform/report/Progress.h"
#include "platform/report/ReportDevice.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/Messages.h"
#include "reports/QuestionStatisticsCsv.h"
#include "reports/QuestionStatisticsList.h"
#include "reports/ReportParts.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

namespace {

// The items of the test type, in the order of TestTypeChoice.
const QStringList TestTypes{"Suitability", "Knowledge", "Both"};

}  // namespace

QuestionStatisticsForm::QuestionStatisticsForm(QWidget* parent)
    : PeriodReportDialog(parent, "TQuestionStatisticsForm", "Question Statistics", "Question statistics of tests",
                         QSize(390, 116)),
      SingleInstance(this)
{
    rgTestType = new ui::RadioGroup("Test type", TestTypes, int(TestTypes.size()), this);
    rgTestType->setObjectName("rgTestType");
    rgTestType->setAccessibleName("Test type");
    rgTestType->setItemIndex(int(TestTypeChoice::Both));
    btnExportCsv = ui::FormKit::makeButton("Export CSV…", "btnExportCsv", this);
    addButton(btnExportCsv);
    // Under the dates, as tall as its items need; the dialog grows to hold it.
    rgTestType->setGeometry(8, 64, btnReport->x() - 16, rgTestType->sizeHint().height());
    // The dialog only ever grows: it keeps its own height unless the group's bottom plus a 9-pixel
    // margin reaches lower.
    setFixedSize(width(), std::max(height(), rgTestType->geometry().bottom() + 9));
    ui::FormKit::setTabChain({teStartDate, teEndDate, rgTestType, btnReport, btnExportCsv, BitBtn1});
    connect(btnExportCsv, &QPushButton::clicked, this, &QuestionStatisticsForm::btnExportCsvClick);
}

TestTypeChoice QuestionStatisticsForm::chosenType() const
{
    const int item = rgTestType->itemIndex();
    // The index maps by position, so 0 is Suitability and 2 is Both. An index below zero, with
    // nothing chosen, counts as Both.
    return item >= 0 ? TestTypeChoice(item) : TestTypeChoice::Both;
}

QString QuestionStatisticsForm::documentTitle(const Period& period) const
{
    return ReportParts::titleForPeriod("Question Statistics", period.start, period.end);
}

std::optional<StatisticsRun> QuestionStatisticsForm::count(const Period& period, report::DeviceType device)
{
    const QString title = report::displayTitle(documentTitle(period));
    try {
        report::Progress progress(title);
        // The empty last member leaves onlyQuestion unset, so every question posed in the period
        // is counted.
        return CountQuestionStatistics(dmDriver->CalveringDatabase, {period.start, period.end, chosenType(), {}},
                                       &progress);
    } catch (const report::PrintCancelled& cancelled) {
        // The message is titled as the progress window was, so it names the count that was
        // cancelled.
        ui::Messages::information(report::Report::cancelledMessage(title, cancelled, device));
        return std::nullopt;
    }
}

void QuestionStatisticsForm::btnReportClick()
{
    const std::optional<Period> period = typedPeriod();
    if (!period) return;
    std::optional<StatisticsRun> run = count(*period, report::DeviceType::Screen);
    if (!run) return;  // the dialog stays, with its dates
    // The run is moved into the list, which keeps it as m_run for its pipeline and summary.
    QuestionStatisticsList list(std::move(*run), chosenType());
    list.title->text = "Question statistics of " + StatisticsText::testsOfType(chosenType()) + "tests taken between " +
                       period->startText + " and " + period->endText;
    list.documentTitle = documentTitle(*period);
    list.deviceType = report::DeviceType::Screen;
    list.print();
    // The dialog closes only after a count that finished; a cancelled count returned above and
    // left the dates in place.
    close();
}

void QuestionStatisticsForm::btnExportCsvClick()
{
    const std::optional<Period> period = typedPeriod();
    if (!period) return;
    // The proposed name is the document title, so it carries the period, placed in the folder
    // proposed for PDF files.
    const QString proposed = QDir(report::proposedPdfFolder()).filePath(documentTitle(*period) + ".csv");
    QString fileName = ui::FileDialog::getSaveFileName(this, "Export CSV", proposed, "CSV files (*.csv)");
    if (fileName.isEmpty()) return;
    // The extension is added only when missing; the test ignores case, so a typed "X.CSV" stays as
    // it is.
    if (!fileName.endsWith(".csv", Qt::CaseInsensitive)) fileName += ".csv";
    // The file is chosen before counting, so cancelling the file dialog costs no read of the
    // database.
    const std::optional<StatisticsRun> run = count(*period, report::DeviceType::File);
    if (!run) return;
    try {
        // On a write failure the error is shown and the success message is skipped; the dialog
        // stays open either way.
        WriteQuestionStatisticsCsv(*run, fileName);
    } catch (const std::runtime_error& e) {
        ui::Messages::error(QString::fromStdString(e.what()));
        return;
    }
    ui::Messages::information("The question statistics were written to " + QDir::toNativeSeparators(fileName) + ".");
}

void OpenQuestionStatisticsReport(QWidget* parent) { ui::FormKit::execSingle<QuestionStatisticsForm>(parent); }
