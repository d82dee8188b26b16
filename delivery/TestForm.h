#pragma once
// The test form: the applicant takes the paper drawn for the registered test,
// and the marking records it whole, shows the score and prints the
// certificate or letter.
#include "data/NewTest.h"
#include "data/TestSettings.h"
#include "delivery/Marking.h"
#include "delivery/TestScreen.h"
#include "delivery/TestStore.h"
#include "platform/ui/FormKit.h"

#include <optional>

// What the form hands back once the test is recorded.
struct TakenTest {
    Marking::Marks marks;
    int uniqueNo = 0;
};

class TestForm : public TestScreen, public ui::SingleInstance<TestForm> {
    Q_OBJECT
public:
    // The new test, its paper, the settings read as it starts and its slot
    // flags, all as values; `taken` receives the marks and the number once
    // the test is recorded, and stays empty otherwise.
    TestForm(const NewTest& test, Paper paper, const TestSettings& settings, const SlotFlags& passedInCourse,
             std::optional<TakenTest>* taken, QWidget* parent = nullptr);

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
    NewTest m_test;
    QString m_printTarget;
    SlotFlags m_passedInCourse;
    std::optional<TakenTest>* m_taken;
    std::optional<Marking::Marks> m_marks;
    RecordingAttempt m_attempt;
    bool m_recorded = false;
};

// Lets the applicant take the paper on a backdrop that hides every other
// window of the program meanwhile. The marks and the number once the test has
// been recorded; empty when the form closed without recording it.
std::optional<TakenTest> TakeTest(const NewTest& test, Paper paper, const TestSettings& settings,
                                  const SlotFlags& passedInCourse);
