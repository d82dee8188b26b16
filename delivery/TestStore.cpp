#include "delivery/TestStore.h"

#include "data/DataModule.h"
#include "data/QuestionBankReader.h"
#include "platform/db/DatabaseError.h"

QuestionDraw::DrawnPaper DrawPaperFromBank(DataModule& data, const PaperPlan& plan)
{
    QuestionDraw::DrawnPaper drawn;
    db::inTransaction(data.CalveringDatabase, [&] {
        QuestionBankReader bank(data.CalveringDatabase);
        const QStringList categories = bank.readCategories();
        drawn = QuestionDraw::BuildPaper(plan, categories, [&bank](int r) {
            const QuestionBankReader::Texts t = bank.readRow(r);
            return QuestionDraw::BankRow{t.QUESTION, t.FILE_NAME, t.GOOD_ANS, t.BAD_ANS_1, t.BAD_ANS_2, t.BAD_ANS_3};
        });
    });
    return drawn;
}

namespace {

void writeTestRow(db::Table& tests, const Marking::Marks& marks, int number)
{
    tests.edit();  // the pending new row stays as it is
    for (const Marking::FieldValue& f : marks.testRowFields()) tests.fieldByName(f.field)->setValue(f.value);
    tests.fieldByName("UNIQUE_NO")->setAsFloat(number);
    tests.post();
}

void appendAnswerRows(db::Table& answers, const Marking::Marks& marks, int number)
{
    answers.open();
    for (const Marking::AnswerRow& row : marks.answers) {
        answers.append();
        answers.fieldByName("TEST_NO")->setAsFloat(number);
        answers.fieldByName("QUESTION")->setAsString(row.QUESTION);
        answers.fieldByName("ANSWER")->setAsString(row.ANSWER);
        answers.fieldByName("RESULT")->setAsString(row.RESULT);
        answers.post();
    }
    answers.close();
}

}  // namespace

int RecordTest(DataModule& data, const Marking::Marks& marks)
{
    db::Table& tests = *data.TestFile;
    db::Table& answers = *data.TestAnswersFile;
    if (tests.state() != db::TableState::Insert)
        throw db::DatabaseError("The new test is no longer waiting to be recorded, so it cannot be recorded",
                                tests.tableName());
    int number = 0;
    try {
        db::inTransaction(data.CalveringDatabase, [&] {
            number = data.TakeUniqueNumber();
            writeTestRow(tests, marks, number);
            appendAnswerRows(answers, marks, number);
        });
    } catch (...) {
        // The rollback has put TestFile back; an answer row half entered goes.
        if (answers.isEditing()) answers.cancel();
        answers.close();
        throw;
    }
    return number;
}
