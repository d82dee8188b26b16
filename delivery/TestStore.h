#pragma once
// Where a test meets the database: its paper drawn from the stored bank, and
// its marking recorded, each as one transaction.
#include "delivery/Marking.h"
#include "delivery/QuestionDraw.h"

class DataModule;

// Draws the planned paper from the bank as it stands now. The bank is read in
// one transaction, so that the rows drawn are those that were counted even
// while another workstation edits the bank. A category that has become too
// short is refused (DrawnPaper::refusal) before anything is drawn.
QuestionDraw::DrawnPaper DrawPaperFromBank(DataModule& data, const PaperPlan& plan);

// Records a marked test whole or not at all: the next unique number, the
// pending new row of TestFile with its marks and that number, and one
// Test_Ans row per question in paper order, in one transaction. Returns the
// number. On any error nothing is stored, the exception goes on to the
// caller, TestFile holds the same pending row as before and TestAnswersFile
// is closed. Refuses when TestFile holds no pending new row, so that a
// marking never lands on another test's row.
int RecordTest(DataModule& data, const Marking::Marks& marks);
