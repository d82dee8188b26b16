#pragma once
// Where a test meets the database: its paper drawn from the stored bank, and
// its marking recorded, each as one transaction.
#include "data/NewTest.h"
#include "delivery/Marking.h"
#include "delivery/QuestionDraw.h"

#include <functional>
#include <optional>

class DataModule;

// Draws the planned paper from the bank as it stands now. The bank is read in
// one read transaction, so that the rows drawn are those that were counted
// even while another workstation edits the bank, and no write lock is held. A category that has become too
// short is refused (DrawnPaper::refusal) before anything is drawn.
QuestionDraw::DrawnPaper DrawPaperFromBank(DataModule& data, const PaperPlan& plan);

// What one test's recording keeps between attempts: the number taken by an
// attempt whose connection was lost while its COMMIT was on the way, for as
// long as it is unknown whether that attempt was stored.
struct RecordingAttempt {
    std::optional<int> number;
};

// Records a marked test whole or not at all: the next unique number, the new
// test's row with its details, its marks and that number, and one Test_Ans
// row per question in paper order, and the row of its adjustments when it has
// any, in one transaction. Returns the number and
// leaves TestFile on the stored row. On any error nothing is stored, the
// exception goes on to the caller, TestFile holds no row half entered and
// TestAnswersFile is closed.
//
// With an attempt whose number is kept, the stored tests are looked at first:
// when this test (its applicant and every answer row) is stored under that
// number, nothing is written again and TestFile is put on the stored row.
// Otherwise that earlier attempt was rolled back with its number, and the
// test is recorded under the next one. A connection lost during COMMIT
// keeps the number in the attempt; any other failure clears it, as its
// rollback is certain.
int RecordTest(DataModule& data, const NewTest& test, const Marking::Marks& marks, RecordingAttempt& attempt);
int RecordTest(DataModule& data, const NewTest& test, const Marking::Marks& marks);

// Where tests break in on a recording, inside the transaction: once the test
// row is written and before its answers; once everything is written and
// before COMMIT. Empty: none.
enum class RecordingMoment { AfterTestRow, BeforeCommit };
void SetRecordingHook(std::function<void(RecordingMoment)> hook);
