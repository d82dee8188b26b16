#include "reports/CertificateChoice.h"

#include "data/Categories.h"

CertificateDocument ChooseCertificate(const QString& testType, const QString& result,
                                      const std::function<int()>& courseKnowledgeTests)
{
    if (testType == "S") return result == "Pass" ? CertificateDocument::SuitPass : CertificateDocument::SuitFail;
    if (result == "Pass") return CertificateDocument::KnowPass;
    return KnowledgeFailureNotice(courseKnowledgeTests());
}

CertificateDocument KnowledgeFailureNotice(int courseKnowledgeTests)
{
    switch (courseKnowledgeTests) {
    case 1: return CertificateDocument::KnowFail1;
    case 2: return CertificateDocument::KnowFail2;
    default: return CertificateDocument::KnowFail3;
    }
}

int CountCourseKnowledgeTests(const ApplicantHistory& history, qint64 upToRowId)
{
    int count = 0;
    for (const EarlierTest& test : history) {
        if (test.testType == "K") {
            ++count;
            if (test.newCourse == "Y") count = 1;
        }
        if (test.rowId == upToRowId) break;
    }
    return count;
}

QString FailedCategoriesText(const std::function<QString(int slot)>& resultOfSlot)
{
    QString text;
    for (int slot = 1; slot <= 12; ++slot) {
        if (resultOfSlot(slot) != "Fail") continue;
        if (!text.isEmpty()) text += ", ";
        text += Categories::byLetter(Categories::letterFor('K', slot)).failureName;
    }
    return text;
}

report::DeviceType DeviceForPrintTarget(const QString& printTarget)
{
    return printTarget == "S" ? report::DeviceType::Screen : report::DeviceType::Printer;
}
