#include "reports/CertificateChoice.h"

#include "data/Categories.h"

#include <algorithm>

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

ApplicantHistory InRecordingOrder(ApplicantHistory history)
{
    QList<qsizetype> markedPlaces;
    ApplicantHistory marked;
    for (qsizetype i = 0; i < history.size(); ++i)
        if (history.at(i).uniqueNo) {
            markedPlaces << i;
            marked << history.at(i);
        }
    std::stable_sort(marked.begin(), marked.end(),
                     [](const EarlierTest& a, const EarlierTest& b) { return *a.uniqueNo < *b.uniqueNo; });
    for (qsizetype k = 0; k < markedPlaces.size(); ++k) history[markedPlaces.at(k)] = marked.at(k);
    return history;
}

int CountCourseKnowledgeTests(const ApplicantHistory& history, qint64 upToRowId)
{
    int count = 0;
    for (const EarlierTest& test : InRecordingOrder(history)) {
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
