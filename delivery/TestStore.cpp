#include "delivery/TestStore.h"

#include "data/DataModule.h"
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
    setText(tests, "SURNAME", test.surname);
    setText(tests, "FORENAME", test.forename);
    if (test.dob.isValid()) tests.fieldByName("DOB")->setAsDate(test.dob);
    setText(tests, "NI_NO", test.niNo);
    setText(tests, "DVLA_NO", test.dvlaNo);
    if (test.testDate.isValid()) tests.fieldByName("TEST_DATE")->setAsDate(test.testDate);
    setText(tests, "TEST_TYPE", test.testType);
    setText(tests, "NEW_COURSE", test.newCourse);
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
    QSqlQuery row =
        database.exec(QString("SELECT %1, SURNAME, FORENAME FROM %2 WHERE UNIQUE_NO = ?").arg(rowId, tests.tableName()),
                      {double(number)});
    if (!row.next() || row.value(1).toString() != test.surname || row.value(2).toString() != test.forename)
        return std::nullopt;
    const qint64 found = row.value(0).toLongLong();

    QSqlQuery answers = database.exec(QString("SELECT QUESTION, ANSWER, RESULT FROM %1 WHERE TEST_NO = ? ORDER BY %2")
                                          .arg(data.TestAnswersFile->tableName(), rowId),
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
