#pragma once
// The reasonable adjustments of a new test, chosen by staff behind the access
// password: extra time, larger text, colours of the applicant's own for the
// selected answer, the questions read aloud, and the reason. Nothing is
// stored here: the details form keeps the choice with the new test, and the
// test is recorded with it or not at all.
#include "data/Adjustments.h"
#include "platform/ui/FormKit.h"

#include <QDialog>
#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
namespace ui {
class RadioGroup;
}  // namespace ui

class AdjustmentsForm : public QDialog, public ui::SingleInstance<AdjustmentsForm> {
    Q_OBJECT
public:
    // Runs the demo with the adjustments being chosen; empty: no demo button.
    using TryDemo = std::function<void(const Adjustments&)>;

    explicit AdjustmentsForm(const Adjustments& current, TryDemo tryDemo = {}, QWidget* parent = nullptr);

    ui::RadioGroup* rgExtraTime;  // none, 25 %, 50 %, 100 %, a number of minutes
    QLineEdit* edExtraMinutes;    // the minutes, with the last choice only
    ui::RadioGroup* rgTextSize;   // 100 %, 125 %, 150 %
    QCheckBox* chkOwnColours;     // the applicant's colours for the selected answer
    QListWidget* lstTextColour;   // by ColourTable position
    QListWidget* lstBackColour;
    QLabel* lblSample;        // the selected answer in those colours
    QLabel* lblContrast;      // their contrast ratio
    QCheckBox* chkReadAloud;  // questions read aloud
    QLineEdit* edReason;      // at most 100 characters
    QPushButton* btnTryDemo;  // "Try in the Demo"
    QPushButton* btnOK;
    QPushButton* btnCancel;

    // The adjustments as the form shows them; `refusal` gets why they cannot
    // be granted (empty when they can).
    Adjustments chosen(QString* refusal = nullptr) const;
    // The adjustments accepted with OK.
    const Adjustments& result() const { return m_result; }

    void btnOKClick();
    void btnTryDemoClick();
    void chkReadAloudClick();

private:
    void showChoices();
    void showColours();

    Adjustments m_result;
    TryDemo m_tryDemo;
};

// The message when this computer cannot read aloud, and why.
QString NoSpeechEngineMessage(const QString& why);

// Asks the access password, then shows the form. The adjustments chosen
// with OK; none when the password was not given or the form was cancelled.
std::optional<Adjustments> AskAdjustments(QWidget* parent, const Adjustments& current,
                                          AdjustmentsForm::TryDemo tryDemo = {});
