// The certificate routines of the data module: fill a template from the
// current test row and print it where PrintTarget says.
#include "data/Categories.h"
#include "data/InstallationSettings.h"
#include "data/SharedValues.h"
#include "data/dm_Driv.h"
#include "reports/Certificate.h"
#include "reports/CertificateChoice.h"

namespace {

// Builds the values from the tests cursor's current row and fills the template with them, the
// current installation and DataFolder. It then prints to the device PrintTarget names. Every
// Print* method comes through here, so the only difference between documents is whether the failed
// categories are added.
void printFromCurrentTest(TdmDriver& module, TCertificate& document)
{
    CertificateValues values = CertificateValues::fromTestRow(*module.TestFile);
    // Only documents that list failed categories build that text. It reads, for example, "** You
    // failed on " followed by what GetFailedCategories returns.
    if (document.listsFailedCategories()) values.failedCategories = "** You failed on " + module.GetFailedCategories();
    document.fill(values, CurrentInstallation(), DataFolder);
    // The device is chosen again on each print, so a changed PrintTarget applies to the next
    // certificate.
    document.deviceType = DeviceForPrintTarget(PrintTarget);
    document.print();
}

}  // namespace

void TdmDriver::CreateCertificateTemplates()
{
    SuitPass1 = std::make_unique<TSuitPass1>();
    SuitFail = std::make_unique<TSuitFail>();
    KnowPass = std::make_unique<TKnowPass>();
    // The three knowledge fail letters share one class and are told apart by the number passed in.
    KnowFail1 = std::make_unique<TKnowFail>(1);
    KnowFail2 = std::make_unique<TKnowFail>(2);
    KnowFail3 = std::make_unique<TKnowFail>(3);
    // Each is limited to the current row of the tests cursor: one page per print.
    for (TCertificate* t : {SuitPass1.get(), SuitFail.get(), KnowPass.get(), KnowFail1.get(), KnowFail2.get(), KnowFail3.get()})
        t->setData(std::make_unique<report::TablePipeline>(TestFile, report::TablePipeline::Range::CurrentRecord));
}

void TdmDriver::PrintSuitPass() { printFromCurrentTest(*this, *SuitPass1); }
void TdmDriver::PrintSuitFail() { printFromCurrentTest(*this, *SuitFail); }
void TdmDriver::PrintKnowPass() { printFromCurrentTest(*this, *KnowPass); }
void TdmDriver::PrintKnowFail_1() { printFromCurrentTest(*this, *KnowFail1); }
void TdmDriver::PrintKnowFail_2() { printFromCurrentTest(*this, *KnowFail2); }
void TdmDriver::PrintKnowFail_3() { printFromCurrentTest(*this, *KnowFail3); }

QString TdmDriver::GetFailedCategories()
{
    // Reads the RES_n text of each slot from the current test row. FailedCategoriesText decides
    // which slots are named and how they are joined.
    return FailedCategoriesText([this](int slot) { return TestFile->fieldByName(Categories::resultField("RES", slot))->asString(); });
}

void TdmDriver::PrintCertificate()
{
    const QString testType = TestFile->fieldByName("TEST_TYPE")->asString();
    const QString result = TestFile->fieldByName("RESULT")->asString();
    const QString dvlaNo = TestFile->fieldByName("DVLA_NO")->asString();
    // A stored row is where the count stops; a row not yet stored counts all.
    const qint64 upTo = TestFile->state() == db::TableState::Insert ? -1 : TestFile->currentRecord().rowId;
    // The count is passed as a callable rather than a number, so ChooseCertificate decides whether
    // to run it. It counts on CheckTestFile, leaving TestFile on the row being printed. Each
    // CertificateDocument maps to exactly one Print* method.
    switch (ChooseCertificate(testType, result, [&] { return CountCourseKnowledgeTests(*CheckTestFile, dvlaNo, upTo); })) {
    case CertificateDocument::SuitPass: PrintSuitPass(); break;
    case CertificateDocument::SuitFail: PrintSuitFail(); break;
    case CertificateDocument::KnowPass: PrintKnowPass(); break;
    case CertificateDocument::KnowFail1: PrintKnowFail_1(); break;
    case CertificateDocument::KnowFail2: PrintKnowFail_2(); break;
    case CertificateDocument::KnowFail3: PrintKnowFail_3(); break;
    }
}
