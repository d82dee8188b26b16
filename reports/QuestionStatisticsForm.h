#pragma once
// The dialog of the question statistics: the dates and the test type; the
// report to the preview, or the same figures to a CSV file.
#include "platform/report/ReportDevice.h"
#include "platform/ui/FormKit.h"
#include "reports/PeriodReportDialog.h"
#include "reports/QuestionStatistics.h"

namespace ui {
class RadioGroup;
}  // namespace ui

class QuestionStatisticsForm : public PeriodReportDialog, public ui::SingleInstance<QuestionStatisticsForm> {
    Q_OBJECT
public:
    explicit QuestionStatisticsForm(QWidget* parent = nullptr);

    ui::RadioGroup* rgTestType;  // "Suitability", "Knowledge", "Both"
    QPushButton* btnExportCsv;  // "Export CSV…"

    // Counts the tests of the dates typed and the type chosen, shows the
    // report and closes; a box that holds no date is refused, the dialog open.
    void btnReportClick() override;
    // Asks for a file, counts as the report does and writes the figures
    // there; the dialog stays open.
    void btnExportCsvClick();

private:
    TestTypeChoice chosenType() const;
    QString documentTitle(const Period& period) const;
    // Nothing when the user cancelled the count, which is then said.
    std::optional<StatisticsRun> count(const Period& period, report::DeviceType device);
};

// The menu item "Question Statistics": the dialog, modal, made afresh each time.
void OpenQuestionStatisticsReport(QWidget* parent);
