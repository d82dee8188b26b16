/*
 * Takes an applicant from the new-test details form to a taken test. OpenNewTest opens the tests
 * table and the details form, whose start step runs StartTest. StartTest checks eligibility,
 * registers the details, refuses a paper the settings cannot supply, asks for the disclaimer, then
 * calls TakeRegisteredTest to draw a paper and run the test step. TakeRegisteredTest refuses
 * unless Register has run since the last StartTest began. Each refusal shows an error and returns
 * false.
 */
#include "road/TestRoad.h"

#include "data/DataModule.h"
#include "data/SharedValues.h"
#include "delivery/DemoTestForm.h"
#include "delivery/TestStore.h"
#include "platform/ui/Messages.h"
#include "registration/DisclaimerForm.h"
#include "registration/Eligibility.h"
#include "registration/OverridePasswordForm.h"
#include "registration/TestDetailsForm.h"

TestRoad::TestRoad(DataModule& data, TestFormStep testForm) : m_data(data), m_testForm(std::move(testForm))
{
    // Without a test step passed in, the real test form is used; a caller can pass its own step to
    // replace it.
    if (!m_testForm)
        m_testForm = [](const RoadTest& t) { return TakeTest(t.details, t.paper, t.settings, t.PassedInCourse); };
}

void TestRoad::OpenNewTest(QWidget* parent)
{
    m_data.TestFile->open();
    FormMode = "New";
    // The applicant may try the adjustments chosen for the test in the demo first.
    OpenTestDetails(
        parent, [this](const NewTest& details, QWidget* form) { return StartTest(details, form); },
        [](const Adjustments& adjustments) { ShowDemoTest(nullptr, adjustments); });
}

bool TestRoad::StartTest(const NewTest& details, QWidget* form)
{
    m_registered = false;
    const Eligibility::Overrides overrides{[form] { return AskSuitabilityOverridePassword(form); },
                                           [form] { return AskFourthTestPassword(form); }};
    const Eligibility::Decision decision = Eligibility::check(details, m_data, overrides);
    // Registration comes before the go check, so even a refused press replaces the earlier press's
    // test with these details.
    Register(details, decision.passedInCourse);
    if (!decision.go()) {
        ui::Messages::error(decision.refusal);
        return false;
    }
    // A paper with no questions, or a timed one with no time, cannot be taken.
    const QString noPaper = TestSettings::read(*m_data.KnowledgeConfigFile, details.testType)
                                .refusal(details.testType, m_test.PassedInCourse);
    if (!noPaper.isEmpty()) {
        ui::Messages::error(noPaper);
        return false;
    }
    m_test.DisclaimerResult = ShowTestDisclaimer(form, details.testType);
    if (m_test.DisclaimerResult != "OK") return false;  // declined: the details stay
    // A test refused at the draw leaves the details as they are.
    return TakeRegisteredTest();
}

void TestRoad::Register(const NewTest& details, const SlotFlags& passedInCourse)
{
    // Every press starts afresh: nothing of an earlier press carries over.
    m_test = RoadTest{};
    m_test.details = details;
    m_test.PassedInCourse = passedInCourse;
    m_registered = true;
}

bool TestRoad::TakeRegisteredTest()
{
    // m_registered is cleared at the start of each StartTest and set only by Register.
    if (!m_registered) {
        ui::Messages::error("There is no newly registered test to take.");
        return false;
    }
    try {
        const QString& testType = m_test.details.testType;
        m_test.settings = TestSettings::read(*m_data.KnowledgeConfigFile, testType);
        if (const QString why = m_test.settings.refusal(testType, m_test.PassedInCourse); !why.isEmpty()) {
            ui::Messages::error(why);
            return false;
        }
        QuestionDraw::DrawnPaper drawn =
            DrawPaperFromBank(m_data, m_test.settings.plan(testType, m_test.PassedInCourse));
        if (!drawn.go()) {
            ui::Messages::error(drawn.refusal);
            return false;
        }
        m_test.paper = std::move(drawn.paper);
        // An empty result from the test step makes the press return false.
        m_test.taken = m_testForm(m_test);
        return m_test.taken.has_value();
    } catch (const std::exception& e) {
        ui::Messages::error(QString::fromUtf8(e.what()));
        return false;
    }
}

void OpenNewTest(QWidget* parent)
{
    // Each call builds a fresh road on the shared data module, so no state carries from one new
    // test to the next.
    TestRoad road(*dmDriver);
    road.OpenNewTest(parent);
}
