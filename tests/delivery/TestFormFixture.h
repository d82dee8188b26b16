#pragma once
// A test installation with a small known bank and configuration, a new test
// as the registration hands it on, and the test form taken through its real
// controls. The countdown's clock stands still until a test moves it.
#include "data/SharedValues.h"
#include "delivery/TestForm.h"
#include "platform/db/Clock.h"
#include "platform/ui/RandomSource.h"
#include "road/TestRoad.h"
#include "tests/support/TestSupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace FormFixture {

inline const QDate Today(2024, 6, 15);

// Questions of one category: "<letter> question k", right answer
// "Right <letter>k", wrong answers "Wrong <letter>k a/b/c".
inline void addQuestions(TestInstallation& inst, QChar letter, int count, const QString& pictureOfFirst = {})
{
    for (int k = 1; k <= count; ++k) {
        const QString id = QString("%1%2").arg(letter).arg(k, 3, 10, QChar('0'));
        const QString file = k == 1 && !pictureOfFirst.isEmpty() ? pictureOfFirst : QStringLiteral("");
        inst.sql(
            "INSERT INTO Questions (QUESTION_I, QUESTION, GOOD_ANS, BAD_ANS_1, BAD_ANS_2, BAD_ANS_3, Q_CATEGORY, "
            "FILE_NAME) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
            {id, QString("%1 question %2").arg(letter).arg(k), "Right " + id, "Wrong " + id + " a",
             "Wrong " + id + " b", "Wrong " + id + " c", QString(letter), file});
    }
}

// A knowledge paper of 3 Signage and 2 Highway Code questions (pass marks 2
// and 1) in 8 minutes, the reminder at 5, White on Navy Blue, to the screen;
// every other slot configured with nothing.
inline void configureSmallPaper(TestInstallation& inst)
{
    QStringList sets;
    for (int n = 1; n <= 12; ++n) sets << QString("K_%1_QS = 0, K_%1_PASS = 0, K_%1_TIME = 0").arg(n);
    for (int n = 1; n <= 4; ++n) sets << QString("SU_%1_QS = 0, SU_%1_PASS = 0, SU_%1_TIME = 0").arg(n);
    inst.sql("UPDATE K_Config SET " + sets.join(", "));
    inst.sql(
        "UPDATE K_Config SET K_1_QS = 3, K_1_PASS = 2, K_1_TIME = 3, K_2_QS = 2, K_2_PASS = 1, K_2_TIME = 5, "
        "USE_TIMER = 'Y', USE_REMIND = 'Y', REM_MINS = 5, F_COLOUR = 16, B_COLOUR = 10, PRINT_TO = 'S'");
}

// The new test that the details form hands over, with the slot flags the
// eligibility found; takeTest takes it.
struct Registered {
    NewTest details;
    SlotFlags passedInCourse;
    bool pending = false;  // false: no test registered
};
inline Registered Pending;

inline void registerPendingTest(const QString& testType = "K")
{
    NewTest t;
    t.surname = "Smith";
    t.forename = "John";
    t.dob = QDate(1980, 1, 1);
    t.dobText = "01/01/1980";
    t.niNo = "AB123456C";
    t.dvlaNo = "SMITH701234AB9CD";
    t.testType = testType;
    t.newCourse = "N";
    t.testDate = Today;
    Pending = {t, SlotFlags{}, true};
}

// The installation the recording tests share: today fixed, the data module
// started, and a bank of 3 Signage and 2 Highway Code questions for the
// small paper.
inline std::unique_ptr<TestInstallation> installWithSmallBank()
{
    Clock::setToday(Today);
    auto inst = std::make_unique<TestInstallation>();
    inst->startDataModule();
    addQuestions(*inst, 'E', 3);
    addQuestions(*inst, 'F', 2);
    return inst;
}

// The next unique number the Control row will hand out.
inline double nextUniqueNumber(TestInstallation& inst)
{
    QSqlQuery q = inst.sql("SELECT NXT_UNIQUE FROM Control");
    q.next();
    return q.value(0).toDouble();
}

// Each recording test starts from the same place: the small paper, the
// clocks at their start, no test stored and one registered and waiting.
inline void startWithOnePendingTest(TestInstallation& inst)
{
    ui::RandomSource::setFixedSeed(11);
    Clock::setMonotonicMs(0);
    configureSmallPaper(inst);
    inst.sql("DELETE FROM Tests");
    inst.sql("DELETE FROM Test_Ans");
    registerPendingTest();
}

// Clicks box p as the applicant does.
inline void tick(TestScreen* form, int p) { QTest::mouseClick(form->answerBox(p), Qt::LeftButton); }
// Clicks into the text of answer p.
inline void clickText(TestScreen* form, int p)
{
    QWidget* viewport = form->answerText(p)->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(20, 10));
}
inline int correctAt(const TestScreen* form, int i) { return form->paper().question(i).CorrectAnswer; }
inline int wrongAt(const TestScreen* form, int i) { return correctAt(form, i) % 4 + 1; }

// Seconds go by on the countdown's clock, then the timer ticks.
inline void secondsPass(TestScreen* form, int seconds)
{
    Clock::advanceMonotonicMs(seconds * 1000);
    form->Timer1Timer();
}

// Answers the next confirmation and presses "Finished".
inline void finish(TestScreen* form, MessageLog& log, bool yes = true)
{
    log.answers.enqueue(yes);
    QTest::mouseClick(form->btnFinished, Qt::LeftButton);
}

// whenModal for windows that may never open: once the scope has ended, a
// window that opens later (in another test) is left alone, so that no action
// runs on the dead locals of a finished test.
class ModalScope {
public:
    ~ModalScope() { *m_alive = false; }
    void when(const QString& objectName, std::function<void(QWidget*)> action, int timeoutMs = 5000)
    {
        whenModal(
            objectName,
            [alive = m_alive, action = std::move(action)](QWidget* window) {
                if (*alive) action(window);
            },
            timeoutMs);
    }

private:
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// Runs action on the shown form of type Form (object name `name`), and opens
// it with `open`. A form the action leaves open is ended without marking, so
// that the test never hangs; `shown` tells whether the form appeared.
template <class Form>
bool runForm(const QString& name, const std::function<void(Form*)>& action, const std::function<bool()>& open,
             bool* shown = nullptr)
{
    bool appeared = false;
    ModalScope scope;
    scope.when(name, [&](QWidget* window) {
        appeared = true;
        QPointer<Form> form = qobject_cast<Form*>(window);
        action(form);
        if (form && form->isVisible()) form->done(-1);
    });
    const bool result = open();
    flushDeletions();
    if (shown) *shown = appeared;
    return result;
}

// The registered test on the road from the draw on, as the details form
// sends it after the disclaimer.
inline bool takeRegisteredTest()
{
    TestRoad road(*dmDriver);
    if (Pending.pending) road.Register(Pending.details, Pending.passedInCourse);
    return road.TakeRegisteredTest();
}

inline bool takeTest(const std::function<void(TestForm*)>& action, bool* shown = nullptr)
{
    return runForm<TestForm>(
        "TActualTestForm", action, [] { return takeRegisteredTest(); }, shown);
}

inline int count(TestInstallation& inst, const QString& table)
{
    QSqlQuery q = inst.sql("SELECT COUNT(*) FROM " + table);
    q.next();
    return q.value(0).toInt();
}

inline QColor textColour(QWidget* w) { return w->palette().color(QPalette::Text); }
inline QColor backColour(QWidget* w) { return w->palette().color(QPalette::Base); }
inline QColor labelColour(QLabel* l) { return l->palette().color(QPalette::WindowText); }

}  // namespace FormFixture
