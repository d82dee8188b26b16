#pragma once
// The configuration form: questions, pass mark and minutes of every category,
// the timer and reminder, the print target, and the way to the answer colours.
#include "admin/ConfigRowDialog.h"

#include "platform/ui/FormKit.h"

#include <QList>

namespace ui {
class DBEdit;
class DBCheckBox;
class DBRadioGroup;
}  // namespace ui
class QCheckBox;
class QGroupBox;
class QPushButton;

class ConfigurationForm : public ConfigRowDialog, public ui::SingleInstance<ConfigurationForm> {
    Q_OBJECT
public:
    explicit ConfigurationForm(QWidget* parent = nullptr);

    QGroupBox* SuitabilityGroup;  // " Suitability Tests "
    QGroupBox* KnowledgeGroup;    // " Knowledge Tests "
    QGroupBox* TimerGroup;        // " Use Timer for Tests ? "
    QGroupBox* ReadAloudGroup;    // " Read Questions Aloud ": a switch per category
    ui::DBCheckBox* DBCheckBox1;  // "Set Time Limit"
    ui::DBCheckBox* DBCheckBox2;  // "Set Reminder"
    ui::DBEdit* RemindMinutesEdit;    // "Remind at (Mins left)"
    ui::DBRadioGroup* DBRadioGroup1;  // " Print Certificate to "
    QPushButton* Button1;         // "Change Colours"
    QPushButton* BitBtn3;         // "OK"
    QPushButton* BitBtn4;         // Cancel

    // The bound box of one cell, e.g. cell('S', 1, "QS") for SU_1_QS.
    ui::DBEdit* cell(QChar testType, int slot, const QString& kind) const;
    // The switch "Read aloud" of a category ("ReadAloudB"): whether its
    // questions may be read aloud to an applicant who has that adjustment.
    QCheckBox* readAloudSwitch(QChar letter) const;

    void Button1Click();
    void BitBtn3Click();
    void BitBtn4Click();

private:
    QGroupBox* makeCategoryGroup(const QString& caption, QChar testType, QList<QWidget*>& tabOrder);
    QGroupBox* makeReadAloudGroup(QList<QWidget*>& tabOrder);
    void saveReadAloudSwitches();

    QList<QCheckBox*> m_readAloud;
};

// The item "Configure" of the test records form.
void OpenConfiguration(QWidget* parent);
