#include "reports/PrintedTest.h"

#include "data/Categories.h"
#include "platform/db/Table.h"

PrintedTest PrintedTest::fromRow(const db::Table& tests)
{
    PrintedTest t;
    t.rowId = tests.state() == db::TableState::Insert ? -1 : tests.currentRecord().rowId;
    if (const db::Field* number = tests.fieldByName("UNIQUE_NO"); !number->isNull())
        t.uniqueNo = qRound64(number->asFloat());
    t.testType = tests.fieldByName("TEST_TYPE")->asString();
    t.result = tests.fieldByName("RESULT")->asString();
    t.surname = tests.fieldByName("SURNAME")->asString();
    t.forename = tests.fieldByName("FORENAME")->asString();
    t.niNo = tests.fieldByName("NI_NO")->asString();
    t.dvlaNo = tests.fieldByName("DVLA_NO")->asString();
    t.testDate = tests.fieldByName("TEST_DATE")->asDate();
    for (int slot = 1; slot <= 12; ++slot)
        t.slotResults << tests.fieldByName(Categories::resultField("RES", slot))->asString();
    return t;
}
