#include "reports/CertificatePrinting.h"

#include "data/ApplicantHistory.h"
#include "data/Categories.h"
#include "data/DataModule.h"
#include "data/InstallationSettings.h"
#include "data/SharedValues.h"
#include "platform/db/Clock.h"
#include "platform/db/Table.h"
#include "reports/Certificate.h"
#include "reports/CertificateChoice.h"
#include "reports/DocumentArchive.h"

namespace {

// Each print fills a fresh template for the one test: one page.
void printTest(const PrintedTest& test, const CertificateContext& context, Certificate&& document)
{
    CertificateValues values = CertificateValues::of(test);
    if (document.listsFailedCategories()) values.failedCategories = "** You failed on " + GetFailedCategories(test);
    document.fill(values, CurrentInstallation(), context.dataFolder);
    document.deviceType = DeviceForPrintTarget(context.printTarget);
    // The very pages issued are kept in the archive too: each time they reach
    // a printer or a file, or the applicant's screen at the end of the test;
    // never when printing failed, nor for a preview only looked at.
    const DocumentArchive::TestIdentity identity{test.uniqueNo, test.dvlaNo, test.surname, test.forename,
                                                 test.testDate};
    document.onIssued = [&, identity](const report::Document& pages, report::Issue how) {
        if (how == report::Issue::Shown && !context.shownIsIssued) return;
        DocumentArchive::keepOrTell(pages, {context.dataFolder, Clock::today(), identity, document.documentInWords(),
                                            report::issueInWords(how)});
    };
    document.print();
}

}  // namespace

CertificateContext CertificateContext::reprint(const QString& printTarget)
{
    return {*dmDriver->CheckTestFile, printTarget, DataFolder};
}

CertificateContext CertificateContext::atMarking(const QString& printTarget)
{
    CertificateContext context = reprint(printTarget);
    context.courseCount = CourseCount::EveryRecord;
    context.shownIsIssued = true;
    return context;
}

void PrintSuitPass(const PrintedTest& t, const CertificateContext& c) { printTest(t, c, SuitabilityPassCertificate()); }
void PrintSuitFail(const PrintedTest& t, const CertificateContext& c) { printTest(t, c, SuitabilityFailureNotice()); }
void PrintKnowPass(const PrintedTest& t, const CertificateContext& c) { printTest(t, c, KnowledgePassCertificate()); }
void PrintKnowFail_1(const PrintedTest& t, const CertificateContext& c) { printTest(t, c, KnowledgeFailureLetter(1)); }
void PrintKnowFail_2(const PrintedTest& t, const CertificateContext& c) { printTest(t, c, KnowledgeFailureLetter(2)); }
void PrintKnowFail_3(const PrintedTest& t, const CertificateContext& c) { printTest(t, c, KnowledgeFailureLetter(3)); }

QString GetFailedCategories(const PrintedTest& test)
{
    return FailedCategoriesText([&](int slot) { return test.slotResult(slot); });
}

void PrintCertificate(const PrintedTest& test, const CertificateContext& context)
{
    // A test whose row is not known is not in the history read: every record counts.
    const bool everyRecord = context.courseCount == CourseCount::EveryRecord || test.rowId < 0;
    const qint64 upTo = everyRecord ? -1 : test.rowId;
    const auto courseTests = [&] {
        return CountCourseKnowledgeTests(ReadApplicantHistory(context.historyFile, test.dvlaNo), upTo);
    };
    switch (ChooseCertificate(test.testType, test.result, courseTests)) {
    case CertificateDocument::SuitPass: PrintSuitPass(test, context); break;
    case CertificateDocument::SuitFail: PrintSuitFail(test, context); break;
    case CertificateDocument::KnowPass: PrintKnowPass(test, context); break;
    case CertificateDocument::KnowFail1: PrintKnowFail_1(test, context); break;
    case CertificateDocument::KnowFail2: PrintKnowFail_2(test, context); break;
    case CertificateDocument::KnowFail3: PrintKnowFail_3(test, context); break;
    }
}
