/*
 * Runs a real test on the shared TestScreen. The layout places its controls, and screenSettings
 * folds the configuration, the applicant's adjustments and per-slot read-aloud switches into the
 * screen's settings. MarkTest marks once, keeps that marking and its RecordingAttempt across
 * failed tries, and sets m_recorded only after RecordTest succeeds. It then hands the marks and
 * number back through the taken pointer, shows the score, prints the certificate and closes.
 * TakeTest runs the form on a backdrop and returns whatever the form filled in.
 */
#include "delivery/TestForm.h"

#include "data/DataModule.h"
#include "delivery/TestStore.h"
#include "platform/db/DatabaseError.h"
#include "platform/ui/Messages.h"
#include "reports/CertificatePrinting.h"

#include <QPlainTextEdit>

namespace {

// The places of the controls, as the test form's layout gives them.
const ScreenLayout Layout{
    "TActualTestForm",
    {197, 111},
    {1028, 575},
    {
        // name           left  top  width height
        // clang-format off
        {"Memo1",            8,   8,  841,  89},
        {"GroupBox1",        8, 104,  553, 417},
        {"cbAnswer1",        8,  24,   17,  17},
        {"cbAnswer2",        8, 120,   17,  17},
        {"cbAnswer3",        8, 216,   17,  17},
        {"cbAnswer4",        8, 312,   17,  17},
        {"MemAns1",         32,  24,  505,  89},
        {"MemAns2",         32, 120,  505,  89},
        {"MemAns3",         32, 216,  505,  89},
        {"MemAns4",         32, 312,  505,  89},
        {"Image1",         568, 112,  457, 273},
        {"Label1",         664, 392,    0,   0},
        {"btnNext",        624, 416,  201,  41},
        {"btnPrevious",    624, 472,  201,  41},
        {"btnFinished",    624, 528,  201,  41},
        // Added for the adjustments, where the described form leaves room.
        {"btnReadAloud",   857,   8,  163,  41},
        {"btnStopReading", 857,  56,  163,  41},
        {"ScaleNote",        8, 528,  553,  41},
        // clang-format on
    },
    13,  // Memo1
    13,  // MemAns1..4
    "MemAns",
    false,  // read-only texts
    {"GroupBox1", "btnNext", "btnPrevious", "btnFinished", "Memo1", "btnReadAloud", "btnStopReading"},
};

ScreenSettings screenSettings(const Paper& paper, const TestSettings& s, const Adjustments& adjustments)
{
    ScreenSettings settings;
    settings.startingMinutes = paper.plan.startingMinutes;
    settings.TimerOn = s.TimerOn;
    settings.ReminderOn = s.ReminderOn;
    settings.ReminderMinutes = s.ReminderMinutes;
    settings.SelectedTextColour = s.SelectedTextColour;
    settings.SelectedBackColour = s.SelectedBackColour;
    // The adjustments are applied last, so their minutes, reminder and colours (when they have
    // colours) take the place of the configured ones.
    settings = settings.withAdjustments(adjustments);
    // The switches are read from the database once, as the screen starts; changes made during the
    // test do not reach it.
    if (adjustments.readAloud) {
        // The switches as they stand when the test starts, one per category of the paper.
        const PaperPlan plan = paper.plan;
        std::array<bool, 13> allowed{};
        for (int slot = 1; slot <= plan.slotCount(); ++slot)
            allowed[slot] = AdjustmentStore::readAloudAllowed(dmDriver->CalveringDatabase, plan.letterOf(slot));
        // The lambda copies the plan and the switches, so it outlives this function. A position
        // past the last slot's end is never read aloud.
        settings.mayReadAloud = [plan, allowed](int position) {
            for (int slot = 1; slot <= plan.slotCount(); ++slot)
                if (position <= plan.slotEnd(slot)) return allowed[slot];
            return false;
        };
    }
    return settings;
}

const QChar CR(13);

// The test just recorded, as its certificate shows it.
PrintedTest printedTest(const NewTest& test, const Marking::Marks& marks, int number)
{
    PrintedTest t;
    t.uniqueNo = number;
    t.testType = test.testType;
    t.result = marks.RESULT;
    t.surname = test.surname;
    t.forename = test.forename;
    t.niNo = test.niNo;
    t.dvlaNo = test.dvlaNo;
    t.testDate = test.testDate;
    // All twelve slot results are passed, with empty strings for the slots outside the paper's
    // type.
    for (int slot = 1; slot <= 12; ++slot) t.slotResults << marks.slotResult[slot];
    return t;
}

}  // namespace

TestForm::TestForm(const NewTest& test, Paper paper, const TestSettings& settings, const SlotFlags& passedInCourse,
                   std::optional<TakenTest>* taken, QWidget* parent)
    : TestScreen(Layout, paper, screenSettings(paper, settings, test.adjustments), parent), SingleInstance(this),
      m_test(test), m_printTarget(settings.PrintTarget), m_passedInCourse(passedInCourse), m_taken(taken)
{
    setWindowTitle("Test Form");
    MemAns1 = answerText(1);
    MemAns2 = answerText(2);
    MemAns3 = answerText(3);
    MemAns4 = answerText(4);
    // A click on the text, or Space or Enter in it, reaches answerTextClick through these
    // handlers.
    connectAnswerText(1, [this] { MemAns1Click(); });
    connectAnswerText(2, [this] { MemAns2Click(); });
    connectAnswerText(3, [this] { MemAns3Click(); });
    connectAnswerText(4, [this] { MemAns4Click(); });
}

void TestForm::MemAns1Click() { answerTextClick(1); }
void TestForm::MemAns2Click() { answerTextClick(2); }
void TestForm::MemAns3Click() { answerTextClick(3); }
void TestForm::MemAns4Click() { answerTextClick(4); }

QString TestForm::questionLine() const
{
    return QString("Question %1/%2 : ").arg(CurrentQuestion).arg(paper().PaperTotal()) +
           paper().question(CurrentQuestion).QuestionText;
}

QString TestForm::applicantCaption() const { return m_test.forename + " " + m_test.surname; }

void TestForm::MarkTest()
{
    // Once the test is recorded, any further Finished press does nothing.
    if (m_recorded) return;
    // The answers are frozen from here: a second attempt records the same marking.
    if (!m_marks) m_marks = Marking::mark(paper(), m_passedInCourse);
    int number = 0;
    try {
        // The same m_attempt is passed on every try, so a retry continues the earlier recording
        // attempt.
        number = RecordTest(*dmDriver, m_test, *m_marks, m_attempt);
    } catch (const db::ConnectionLost& e) {
        ui::Messages::error(e.message() + CR + CR +
                            "The answers are kept. Press \"Finished\" to try again once the connection is back; "
                            "the test is recorded only once.");
        return;
    } catch (const std::exception& e) {
        ui::Messages::error(QString::fromUtf8(e.what()) + CR + CR +
                            "The test has not been recorded. Press \"Finished\" to record it again.");
        return;
    }
    // The test counts as recorded before the score or certificate is shown, so a printing failure
    // can never lead to a second recording.
    m_recorded = true;
    if (m_taken) *m_taken = TakenTest{*m_marks, number};
    ui::Messages::information(m_marks->scoreMessage);
    try {
        // A printing error is only reported; the form still closes.
        PrintCertificate(printedTest(m_test, *m_marks, number), CertificateContext::atMarking(m_printTarget));
    } catch (const std::exception& e) {
        ui::Messages::error("The test has been recorded, but its document could not be printed: " +
                            QString::fromUtf8(e.what()) + CR + "It can be printed again from the test records form.");
    }
    closeAfterMarking();
}

std::optional<TakenTest> TakeTest(const NewTest& test, Paper paper, const TestSettings& settings,
                                  const SlotFlags& passedInCourse)
{
    std::optional<TakenTest> taken;
    // MarkTest writes into taken through the pointer, and taken is returned once ExecOnBackdrop
    // returns.
    ExecOnBackdrop<TestForm>(test, std::move(paper), settings, passedInCourse, &taken);
    return taken;
}
