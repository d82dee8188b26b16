#pragma once
// The certificate and letter routines: each fills its template from the test
// it is given, prints it where the print target says and keeps the same
// pages in the archive of issued documents. The marking at the end of a test
// and the re-print from the test records call the same PrintCertificate.
#include "reports/PrintedTest.h"

#include <QString>

namespace db {
class Table;
}

// How far a knowledge failure counts the applicant's course. At the marking
// every record counts, the test just stored among them; a re-print counts the
// records up to the printed test in the order they were recorded, so that it
// gives the letter that test earned when it was marked.
enum class CourseCount { UpToThePrintedTest, EveryRecord };

// Where and how the routines print, besides the test and the template.
struct CertificateContext {
    db::Table& historyFile;  // the history cursor: a knowledge failure counts the course
    QString printTarget;     // "S" previews on the screen; anything else prints
    QString dataFolder;      // where the pictures are
    CourseCount courseCount = CourseCount::UpToThePrintedTest;
    // At the end of a test, a document shown on the screen has been issued to
    // the applicant; on a re-print only one printed or saved has.
    bool shownIsIssued = false;

    // The data module's history cursor and the data folder in use, for a
    // re-print to `printTarget` (PRINT_TO as just read).
    static CertificateContext reprint(const QString& printTarget);
    // The same, for the document printed at the end of the marking.
    static CertificateContext atMarking(const QString& printTarget);
};

void PrintSuitPass(const PrintedTest& test, const CertificateContext& context);
void PrintSuitFail(const PrintedTest& test, const CertificateContext& context);
void PrintKnowPass(const PrintedTest& test, const CertificateContext& context);
void PrintKnowFail_1(const PrintedTest& test, const CertificateContext& context);
void PrintKnowFail_2(const PrintedTest& test, const CertificateContext& context);
void PrintKnowFail_3(const PrintedTest& test, const CertificateContext& context);
// The failure-letter names of the knowledge categories failed in the test.
QString GetFailedCategories(const PrintedTest& test);
// Chooses the document the test earned and prints it.
void PrintCertificate(const PrintedTest& test, const CertificateContext& context);
