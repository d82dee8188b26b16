/*
 * Copies the current row of a tests cursor into a PrintedTest, field by field, so that letters and
 * certificates work from plain values rather than from the cursor. Every field is read through
 * fieldByName with the names from data/Fields.h, and the twelve slot results go in slot order.
 */
#include "reports/PrintedTest.h"

#include "data/Categories.h"
#include "data/Fields.h"
#include "platform/db/Table.h"

PrintedTest PrintedTest::fromRow(const db::Table& tests)
{
    PrintedTest t;
    // A row still being inserted has no stored row id yet, so it gets -1, which PrintedTest.h says
    // makes every record count.
    t.rowId = tests.state() == db::TableState::Insert ? -1 : tests.currentRecord().rowId;
    // A null number leaves uniqueNo empty; otherwise the value is read as a float and rounded,
    // e.g. 1234.0 gives 1234.
    if (const db::Field* number = tests.fieldByName(field::tests::UNIQUE_NO); !number->isNull())
        t.uniqueNo = qRound64(number->asFloat());
    t.testType = tests.fieldByName(field::tests::TEST_TYPE)->asString();
    t.result = tests.fieldByName(field::tests::RESULT)->asString();
    t.surname = tests.fieldByName(field::tests::SURNAME)->asString();
    t.forename = tests.fieldByName(field::tests::FORENAME)->asString();
    t.niNo = tests.fieldByName(field::tests::NI_NO)->asString();
    t.dvlaNo = tests.fieldByName(field::tests::DVLA_NO)->asString();
    t.testDate = tests.fieldByName(field::tests::TEST_DATE)->asDate();
    // Slots 1 to 12 are appended in order, so slotResult(n) finds slot n at index n - 1.
    for (int slot = 1; slot <= 12; ++slot)
        t.slotResults << tests.fieldByName(Categories::resultField(field::tests::RES, slot))->asString();
    return t;
}
