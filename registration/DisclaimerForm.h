#pragma once
// The disclaimer that the applicant reads and accepts before the test begins;
// its text depends on the type of the pending test.
#include "platform/ui/FormKit.h"

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class DisclaimerForm : public QDialog, public ui::SingleInstance<DisclaimerForm> {
    Q_OBJECT
public:
    // testType: that of the test about to begin; "S" shows the suitability text.
    explicit DisclaimerForm(const QString& testType, QWidget* parent = nullptr);

    static const QStringList SuitabilityText;
    static const QStringList KnowledgeText;

    QPlainTextEdit* Memo1;  // suitability text
    QPlainTextEdit* Memo2;  // knowledge text
    QLabel* Memo1Label;     // the heading that names each text box
    QLabel* Memo2Label;
    QCheckBox* CheckBox1;
    QPushButton* Button1;  // "Start Test"
    QPushButton* BitBtn2;  // Cancel

    void FormShow();
    void Button1Click();

    // "OK" once the applicant has accepted; empty until then.
    QString DisclaimerResult;

private:
    QString m_testType;
};

// Creates the form if none exists and shows it for a test of this type;
// returns its DisclaimerResult: "OK" when the applicant accepted, else empty.
QString ShowTestDisclaimer(QWidget* parent, const QString& testType);
