#pragma once
// Which certificate or letter a test row earns, which knowledge categories a
// failure notice lists, and where documents print. Plain rules, no window.
#include "data/ApplicantHistory.h"
#include "platform/report/ReportDevice.h"

#include <QString>
#include <functional>

enum class CertificateDocument { SuitPass, SuitFail, KnowPass, KnowFail1, KnowFail2, KnowFail3 };

// "S" is a suitability test, any other type a knowledge test. Only a knowledge
// failure needs the number of knowledge tests in the applicant's current course.
CertificateDocument ChooseCertificate(const QString& testType, const QString& result,
                                      const std::function<int()>& courseKnowledgeTests);
// Count 1: first notice; 2: second; anything else (3 or more, or 0): third.
CertificateDocument KnowledgeFailureNotice(int courseKnowledgeTests);

// The applicant's tests in the order they were recorded. A test's date says
// when it was taken, which may be earlier than a test recorded before it, or
// empty; its unique number says when it was recorded. So the marked tests
// take the places of the marked tests in the order of their numbers, and a
// row that was never marked (it has no number) keeps its place.
ApplicantHistory InRecordingOrder(ApplicantHistory history);

// Walks the applicant's tests in recording order: every knowledge test counts
// one, a knowledge test marked as a new course restarts the count at one,
// suitability tests count nothing. The walk ends with the row `upToRowId`
// (the test printed for), so a re-print of an older test gives the letter
// that test earned; -1 walks every test of the applicant.
int CountCourseKnowledgeTests(const ApplicantHistory& history, qint64 upToRowId = -1);

// The failure-letter names of the knowledge slots 1..12 whose result is
// "Fail", joined with ", " in slot order; `resultOfSlot` gives RES_n.
QString FailedCategoriesText(const std::function<QString(int slot)>& resultOfSlot);

// "S" exactly previews on the screen; anything else goes to the printer.
report::DeviceType DeviceForPrintTarget(const QString& printTarget);
