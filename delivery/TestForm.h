#pragma once
// The test form: the applicant takes the paper drawn for the registered test,
// and the marking records it whole, shows the score and prints the
// certificate or letter.
#include "delivery/Marking.h"
#include "delivery/TestScreen.h"
#include "delivery/TestStore.h"
#include "platform/ui/FormKit.h"
#include "registration/TestSettings.h"

#include <optional>

class TestForm : public TestScreen, public SingleInstance<TestForm> {
    Q_OBJECT
public:
    TestForm(Paper paper, const TestSettings& settings, const PaperPlan::SlotFlags& passedInCourse,
             QWidget* parent = nullptr);

    QPlainTextEdit* MemAns1;
    QPlainTextEdit* MemAns2;
    QPlainTextEdit* MemAns3;
    QPlainTextEdit* MemAns4;

    void MemAns1Click();
    void MemAns2Click();
    void MemAns3Click();
    void MemAns4Click();

    // Marks once; records that same marking until it is stored, and never
    // twice, even when the connection was lost while it was being committed;
    // then the score, the certificate, and the form closes.
    void MarkTest() override;
    bool recorded() const { return m_recorded; }

protected:
    QString questionLine() const override;
    QString applicantCaption() const override;

private:
    PaperPlan::SlotFlags m_passedInCourse;
    std::optional<Marking::Marks> m_marks;
    RecordingAttempt m_attempt;
    bool m_recorded = false;
};

// The test that the details form has just registered (the pending new row of
// TestFile and PassedInCourse): reads the configuration, refuses a paper that
// cannot be taken or a bank that has become too short, each with its message
// and before the form shows, else lets the applicant take the test on a
// backdrop that hides every other window of the program meanwhile. True when
// the test has been recorded; false when it was refused, with nothing stored.
bool TakeRegisteredTest(QWidget* parent);
