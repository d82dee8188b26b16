#pragma once
// One new test on its road, from the details form to its certificate:
// details, eligibility, disclaimer, draw, test form, recording, certificate.
// The road holds the test's values itself and hands them on as values; no
// step reads the test from a shared cursor or a global.
#include "data/NewTest.h"
#include "data/SlotFlags.h"
#include "data/TestSettings.h"
#include "delivery/TestForm.h"

#include <QString>
#include <functional>
#include <optional>

class DataModule;
class QWidget;

// The new test as far as it has come on the road.
struct RoadTest {
    NewTest details;                 // the applicant, the type, the course and the adjustments, as registered
    SlotFlags PassedInCourse;        // the categories left out, from the eligibility
    QString DisclaimerResult;        // "OK" once the applicant accepted the disclaimer
    TestSettings settings;           // the configuration as the test starts
    Paper paper;                     // the questions drawn
    std::optional<TakenTest> taken;  // the marks and the unique number, once recorded
};

class TestRoad {
public:
    // Takes the drawn test on the test form; the marking records it and
    // prints its certificate. The program's is TakeTest; a test may stand in
    // a step of its own.
    using TestFormStep = std::function<std::optional<TakenTest>(const RoadTest& test)>;

    explicit TestRoad(DataModule& data, TestFormStep testForm = {});

    // "&New Test": opens the tests cursor, sets FormMode to "New" and shows
    // the details form; every "Start Test" there goes on with StartTest.
    void OpenNewTest(QWidget* parent);

    // One press of "Start Test" with these details: the eligibility (with its
    // override questions), the paper's own refusal, the disclaimer, then
    // TakeRegisteredTest. Every refusal is shown and ends the press with
    // nothing stored. True once the test has been recorded.
    bool StartTest(const NewTest& details, QWidget* form);

    // The test as the registration leaves it: its details and the categories
    // the eligibility leaves out. StartTest registers each press itself.
    void Register(const NewTest& details, const SlotFlags& passedInCourse);

    // The registered test: the settings read again (the configuration may
    // have changed since the registration checked them), the draw from the
    // bank as it stands now, then the test form. Refusals are shown and come
    // back as false with nothing stored.
    bool TakeRegisteredTest();

    const RoadTest& test() const { return m_test; }

private:
    DataModule& m_data;
    TestFormStep m_testForm;
    RoadTest m_test;
    bool m_registered = false;
};

// "&New Test" on the start form and "&New" on the test records form.
void OpenNewTest(QWidget* parent);
