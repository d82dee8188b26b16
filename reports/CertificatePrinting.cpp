#include "reports/CertificatePrinting.h"

#include "data/ApplicantHistory.h"
#include "data/Categories.h"
#include "data/DataModule.h"
#include "data/InstallationSettings.h"
#include "data/SharedValues.h"
#include "platform/db/Clock.h"
#include "reports/Certificate.h"
#include "reports/CertificateChoice.h"
#include "reports/DocumentArchive.h"

namespace {

// Each print fills a fresh template limited to the current row: one page.
void printFromCurrentTest(const CertificateContext& context, TCertificate&& document)
{
    document.setData(
        std::make_unique<report::TablePipeline>(&context.testFile, report::TablePipeline::Range::CurrentRecord));
    CertificateValues values = CertificateValues::fromTestRow(context.testFile);
    if (document.listsFailedCategories())
        values.failedCategories = "** You failed on " + GetFailedCategories(context.testFile);
    document.fill(values, CurrentInstallation(), context.dataFolder);
    document.deviceType = DeviceForPrintTarget(context.printTarget);
    // The very pages issued are kept in the archive too: each time they reach
    // a printer or a file, or the applicant's screen at the end of the test;
    // never when printing failed, nor for a preview only looked at.
    const DocumentArchive::TestIdentity test = DocumentArchive::identityOf(context.testFile);
    document.onIssued = [&, test](const report::Document& pages, report::Issue how) {
        if (how == report::Issue::Shown && !context.shownIsIssued) return;
        DocumentArchive::keepOrTell(pages, {context.dataFolder, Clock::today(), test, document.documentInWords(),
                                            report::issueInWords(how)});
    };
    document.print();
}

}  // namespace

CertificateContext CertificateContext::current()
{
    return {*dmDriver->TestFile, *dmDriver->CheckTestFile, PrintTarget, DataFolder};
}

CertificateContext CertificateContext::atMarking()
{
    CertificateContext context = current();
    context.courseCount = CourseCount::EveryRecord;
    context.shownIsIssued = true;
    return context;
}

void PrintSuitPass(const CertificateContext& context) { printFromCurrentTest(context, TSuitPass1()); }
void PrintSuitFail(const CertificateContext& context) { printFromCurrentTest(context, TSuitFail()); }
void PrintKnowPass(const CertificateContext& context) { printFromCurrentTest(context, TKnowPass()); }
void PrintKnowFail_1(const CertificateContext& context) { printFromCurrentTest(context, TKnowFail(1)); }
void PrintKnowFail_2(const CertificateContext& context) { printFromCurrentTest(context, TKnowFail(2)); }
void PrintKnowFail_3(const CertificateContext& context) { printFromCurrentTest(context, TKnowFail(3)); }

QString GetFailedCategories(const db::Table& testFile)
{
    return FailedCategoriesText(
        [&](int slot) { return testFile.fieldByName(Categories::resultField("RES", slot))->asString(); });
}

void PrintCertificate(const CertificateContext& context)
{
    const db::Table& tests = context.testFile;
    const QString testType = tests.fieldByName("TEST_TYPE")->asString();
    const QString result = tests.fieldByName("RESULT")->asString();
    // A row not yet stored is not in the history: every record counts.
    const bool everyRecord =
        context.courseCount == CourseCount::EveryRecord || tests.state() == db::TableState::Insert;
    const qint64 upTo = everyRecord ? -1 : tests.currentRecord().rowId;
    const auto courseTests = [&] {
        return CountCourseKnowledgeTests(ReadApplicantHistory(context.historyFile,
                                                              tests.fieldByName("DVLA_NO")->asString()),
                                         upTo);
    };
    switch (ChooseCertificate(testType, result, courseTests)) {
    case CertificateDocument::SuitPass: PrintSuitPass(context); break;
    case CertificateDocument::SuitFail: PrintSuitFail(context); break;
    case CertificateDocument::KnowPass: PrintKnowPass(context); break;
    case CertificateDocument::KnowFail1: PrintKnowFail_1(context); break;
    case CertificateDocument::KnowFail2: PrintKnowFail_2(context); break;
    case CertificateDocument::KnowFail3: PrintKnowFail_3(context); break;
    }
}
