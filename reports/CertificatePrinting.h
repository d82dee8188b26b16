#pragma once
// The certificate and letter routines: each fills its template from the
// current test row, prints it where the print target says and keeps the same
// pages in the archive of issued documents. The marking at the end of a test
// and the re-print from the test records call the same PrintCertificate.
#include <QString>

namespace db {
class Table;
}

// How far a knowledge failure counts the applicant's course. At the marking
// every record counts, the test just stored among them; a re-print counts the
// records up to the printed test in the order they were recorded, so that it
// gives the letter that test earned when it was marked.
enum class CourseCount { UpToThePrintedTest, EveryRecord };

// What the routines need besides the template.
struct CertificateContext {
    db::Table& testFile;     // its current row is the test printed for
    db::Table& historyFile;  // the history cursor: a knowledge failure counts the course
    QString printTarget;     // "S" previews on the screen; anything else prints
    QString dataFolder;      // where the pictures are
    CourseCount courseCount = CourseCount::UpToThePrintedTest;
    // At the end of a test, a document shown on the screen has been issued to
    // the applicant; on a re-print only one printed or saved has.
    bool shownIsIssued = false;

    // The data module's cursors, PrintTarget and the data folder in use, for a re-print.
    static CertificateContext current();
    // The same, for the document printed at the end of the marking.
    static CertificateContext atMarking();
};

void PrintSuitPass(const CertificateContext& context);
void PrintSuitFail(const CertificateContext& context);
void PrintKnowPass(const CertificateContext& context);
void PrintKnowFail_1(const CertificateContext& context);
void PrintKnowFail_2(const CertificateContext& context);
void PrintKnowFail_3(const CertificateContext& context);
// The failure-letter names of the knowledge categories failed in the current row.
QString GetFailedCategories(const db::Table& testFile);
// Chooses the document the current row earned and prints it.
void PrintCertificate(const CertificateContext& context);
