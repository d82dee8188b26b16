#pragma once
// What the two period reports' dialogs share: a heading, the two date boxes
// preset to the first day of the previous month and today, and the "&Report"
// and "&Cancel" buttons on the right.
#include <QDate>
#include <QDialog>
#include <QList>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

class PeriodReportDialog : public QDialog {
    Q_OBJECT
public:
    QLabel* Label1;  // the heading
    QLabel* Label2;  // "Between"
    QLineEdit* teStartDate;
    QLabel* Label3;  // "and"
    QLineEdit* teEndDate;
    QPushButton* btnReport;
    QPushButton* BitBtn1;  // "&Cancel"

    void FormShow();
    virtual void btnReportClick() = 0;
    void BitBtn1Click();

protected:
    PeriodReportDialog(QWidget* parent, const QString& objectName, const QString& caption, const QString& heading,
                       const QSize& clientArea);

    // The dates as typed, and as read in the workstation's short date format.
    struct Period {
        QString startText, endText;
        QDate start, end;
    };
    // Nothing when a box does not hold a date: the error names the text, and
    // the boxes keep what was typed.
    std::optional<Period> typedPeriod() const;

    // A further button in the column on the right, under those before it;
    // "&Cancel" stays the last.
    void addButton(QPushButton* button);

private:
    void layDateLine(int rightEdge);
    void layButtons();
    QList<QPushButton*> m_buttons;  // from the top, "&Cancel" last
};
