#include "delivery/TestStore.h"

#include "data/Adjustments.h"
#include "data/DataModule.h"
#include "data/Fields.h"
#include "data/QuestionBankReader.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Dialect.h"

#include <QSqlQuery>
#include <utility>

QuestionDraw::DrawnPaper DrawPaperFromBank(DataModule& data, const PaperPlan& plan)
{
    QuestionDraw::DrawnPaper drawn;
    // Only reading: no write lock, so that the other desks record tests meanwhile.
    db::inReadTransaction(data.CalveringDatabase, [&] {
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

// Texts left empty stay unset, as in a row whose box was never typed in.
void setText(db::Table& tests, const char* field, const QString& text)
{
    if (!text.isEmpty()) tests.fieldByName(field)->setAsString(text);
}

void writeTestRow(db::Table& tests, const NewTest& test, const Marking::Marks& marks, int number)
{
    tests.append();
    setText(tests, field::tests::SURNAME, test.surname);
    setText(tests, field::tests::FORENAME, test.forename);
    if (test.dob.isValid()) tests.fieldByName(field::tests::DOB)->setAsDate(test.dob);
    setText(tests, field::tests::NI_NO, test.niNo);
    setText(tests, field::tests::DVLA_NO, test.dvlaNo);
    if (test.testDate.isValid()) tests.fieldByName(field::tests::TEST_DATE)->setAsDate(test.testDate);
    setText(tests, field::tests::TEST_TYPE, test.testType);
    setText(tests, field::tests::NEW_COURSE, test.newCourse);
    for (const Marking::FieldValue& f : marks.testRowFields()) tests.fieldByName(f.field)->setValue(f.value);
    tests.fieldByName(field::tests::UNIQUE_NO)->setAsFloat(number);
    tests.post();
}

void appendAnswerRows(db::Table& answers, const Marking::Marks& marks, int number)
{
    answers.open();
    for (const Marking::AnswerRow& row : marks.answers) {
        answers.append();
        answers.fieldByName(field::answers::TEST_NO)->setAsFloat(number);
        answers.fieldByName(field::answers::QUESTION)->setAsString(row.QUESTION);
        answers.fieldByName(field::answers::ANSWER)->setAsString(row.ANSWER);
        answers.fieldByName(field::answers::RESULT)->setAsString(row.RESULT);
        answers.post();
    }
    answers.close();
}

std::function<void(RecordingMoment)>& recordingHook()
{
    static std::function<void(RecordingMoment)> hook;
    return hook;
}

void reach(RecordingMoment moment)
{
    if (recordingHook()) recordingHook()(moment);
}

// The stored row of this test under `number`: the new test's applicant
// and every answer row as marked, in paper order. Another workstation may
// have stored its own test under a number that an attempt of this one took
// and gave back with its rollback: that test is not this one.
std::optional<qint64> storedRowOf(DataModule& data, const NewTest& test, const Marking::Marks& marks, int number)
{
    db::Database& database = data.CalveringDatabase;
    db::Table& tests = *data.TestFile;
    const QString rowId = database.dialect().rowId();
    QSqlQuery row = database.exec(QString("SELECT %1, %2, %3 FROM %4 WHERE %5 = ?")
                                      .arg(rowId, field::tests::SURNAME, field::tests::FORENAME, tests.tableName(),
                                           field::tests::UNIQUE_NO),
                                  {double(number)});
    if (!row.next() || row.value(1).toString() != test.surname || row.value(2).toString() != test.forename)
        return std::nullopt;
    const qint64 found = row.value(0).toLongLong();

    using namespace field::answers;
    QSqlQuery answers =
        database.exec(QString("SELECT %1, %2, %3 FROM %4 WHERE %5 = ? ORDER BY %6")
                          .arg(QUESTION, ANSWER, RESULT, data.TestAnswersFile->tableName(), TEST_NO, rowId),
                      {double(number)});
    for (const Marking::AnswerRow& a : marks.answers)
        if (!answers.next() || answers.value(0).toString() != a.QUESTION || answers.value(1).toString() != a.ANSWER ||
            answers.value(2).toString() != a.RESULT)
            return std::nullopt;
    if (answers.next()) return std::nullopt;
    return found;
}

}  // namespace

void SetRecordingHook(std::function<void(RecordingMoment)> hook) { recordingHook() = std::move(hook); }

int RecordTest(DataModule& data, const NewTest& test, const Marking::Marks& marks)
{
    RecordingAttempt fresh;
    return RecordTest(data, test, marks, fresh);
}

int RecordTest(DataModule& data, const NewTest& test, const Marking::Marks& marks, RecordingAttempt& attempt)
{
    db::Database& database = data.CalveringDatabase;
    db::Table& tests = *data.TestFile;
    db::Table& answers = *data.TestAnswersFile;
    if (tests.isEditing()) tests.cancel();  // a change half made elsewhere is not this test
    tests.open();
    if (attempt.number) {
        // The attempt whose COMMIT went unanswered may have been stored.
        if (const std::optional<qint64> stored = storedRowOf(data, test, marks, *attempt.number)) {
            const int number = *std::exchange(attempt.number, std::nullopt);
            // Never a certificate of whichever row the cursor lands on instead.
            if (!tests.gotoRowId(*stored))
                throw db::DatabaseError(
                    QString("The test was recorded under the number %1, but that record has been deleted since")
                        .arg(number),
                    tests.tableName());
            return number;
        }
        attempt.number.reset();
    }
    int number = 0;
    bool committing = false;
    // A failure leaves no row half entered on the cursor; the rollback has
    // taken back whatever was written.
    const auto dropUnstored = [&] {
        if (tests.isEditing()) tests.cancel();
        if (answers.isEditing()) answers.cancel();
        answers.close();
    };
    try {
        database.beginImmediate();
        try {
            number = data.TakeUniqueNumber();
            writeTestRow(tests, test, marks, number);
            reach(RecordingMoment::AfterTestRow);
            appendAnswerRows(answers, marks, number);
            AdjustmentStore::write(database, number, test.adjustments);
            reach(RecordingMoment::BeforeCommit);
        } catch (...) {
            database.rollback();
            throw;
        }
        committing = true;
        database.commit();
    } catch (const db::ConnectionLost&) {
        if (committing) attempt.number = number;
        dropUnstored();
        throw;
    } catch (...) {
        dropUnstored();
        throw;
    }
    return number;
}
