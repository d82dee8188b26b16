#include "data/ApplicantHistory.h"

#include "data/Categories.h"
#include "platform/db/Table.h"

#include <QScopeGuard>

ApplicantHistory ReadApplicantHistory(db::Table& checkTestFile, const QString& dvlaNo)
{
    ApplicantHistory history;
    checkTestFile.setIndexName("DVLA_No");
    checkTestFile.open();
    const auto closeAfterReading = qScopeGuard([&] { checkTestFile.close(); });
    checkTestFile.findNearest(dvlaNo);
    const db::Field* dvla = checkTestFile.fieldByName("DVLA_NO");
    while (!checkTestFile.eof() && dvla->asString() == dvlaNo) {
        EarlierTest test;
        test.rowId = checkTestFile.currentRecord().rowId;
        if (const db::Field* number = checkTestFile.fieldByName("UNIQUE_NO"); !number->isNull())
            test.uniqueNo = number->asFloat();
        test.testType = checkTestFile.fieldByName("TEST_TYPE")->asString();
        test.result = checkTestFile.fieldByName("RESULT")->asString();
        test.newCourse = checkTestFile.fieldByName("NEW_COURSE")->asString();
        test.testDate = checkTestFile.fieldByName("TEST_DATE")->asDate();
        for (int n = 1; n <= 12; ++n)
            test.slotResults[n] = checkTestFile.fieldByName(Categories::resultField("RES", n))->asString();
        history << test;
        checkTestFile.next();
    }
    return history;
}
