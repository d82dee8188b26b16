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

class DisclaimerForm : public QDialog, public SingleInstance<DisclaimerForm> {
    Q_OBJECT
public:
    explicit DisclaimerForm(QWidget* parent = nullptr);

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
};

// Creates the form if none exists and shows it; it sets DisclaimerResult to
// "OK" when the applicant accepts.
void ShowTestDisclaimer(QWidget* parent);
