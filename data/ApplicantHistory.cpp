/*
 * Collects an applicant's earlier tests by walking the history cursor along its DVLA index. It
 * positions on the number, copies each matching row into an EarlierTest, and stops at the first
 * row with a different number. A scope guard closes the cursor on return or on an exception.
 */
#include "data/ApplicantHistory.h"

#include "data/Categories.h"
#include "data/Fields.h"
#include "platform/db/Table.h"

#include <QScopeGuard>

ApplicantHistory ReadApplicantHistory(db::Table& checkTestFile, const QString& dvlaNo)
{
    ApplicantHistory history;
    // The index is set before opening, so findNearest and next move in DVLA-number order.
    checkTestFile.setIndexName(table_index::tests::DVLA_No);
    checkTestFile.open();
    const auto closeAfterReading = qScopeGuard([&] { checkTestFile.close(); });
    checkTestFile.findNearest(dvlaNo);
    const db::Field* dvla = checkTestFile.fieldByName(field::tests::DVLA_NO);
    // A nearest match with a different number ends the loop at once, giving an empty history.
    while (!checkTestFile.eof() && dvla->asString() == dvlaNo) {
        EarlierTest test;
        test.rowId = checkTestFile.currentRecord().rowId;
        // A NULL UNIQUE_NO leaves the optional empty.
        if (const db::Field* number = checkTestFile.fieldByName(field::tests::UNIQUE_NO); !number->isNull())
            test.uniqueNo = number->asFloat();
        test.testType = checkTestFile.fieldByName(field::tests::TEST_TYPE)->asString();
        test.result = checkTestFile.fieldByName(field::tests::RESULT)->asString();
        test.newCourse = checkTestFile.fieldByName(field::tests::NEW_COURSE)->asString();
        test.testDate = checkTestFile.fieldByName(field::tests::TEST_DATE)->asDate();
        // Slots 1 to 12 are filled; slotResults[0] stays empty.
        for (int n = 1; n <= 12; ++n)
            test.slotResults[n] = checkTestFile.fieldByName(Categories::resultField(field::tests::RES, n))->asString();
        history << test;
        checkTestFile.next();
    }
    return history;
}
