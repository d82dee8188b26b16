#pragma once
// The names of this system's tables, their fields and their indexes, each
// written once. The schema (Schema.cpp) is built from these names and the
// code reads and writes fields by them, so the two cannot drift apart and a
// misspelt name fails to compile. Each name is a character array, exactly
// as the literal it stands for, so it goes wherever that literal went.

namespace table {
inline constexpr char Tests[] = "Tests";
inline constexpr char Test_Ans[] = "Test_Ans";
inline constexpr char Questions[] = "Questions";
inline constexpr char K_Config[] = "K_Config";
inline constexpr char Control[] = "Control";
inline constexpr char temp_q[] = "temp_q";
inline constexpr char Removal_Log[] = "Removal_Log";
inline constexpr char Removal_Pending[] = "Removal_Pending";
inline constexpr char Test_Adjust[] = "Test_Adjust";
inline constexpr char Read_Aloud[] = "Read_Aloud";
}  // namespace table

namespace field {

// Tests: one row per test taken.
namespace tests {
inline constexpr char SURNAME[] = "SURNAME";
inline constexpr char FORENAME[] = "FORENAME";
inline constexpr char NI_NO[] = "NI_NO";
inline constexpr char DOB[] = "DOB";
inline constexpr char DVLA_NO[] = "DVLA_NO";
inline constexpr char TEST_TYPE[] = "TEST_TYPE";
inline constexpr char TEST_DATE[] = "TEST_DATE";
inline constexpr char UNIQUE_NO[] = "UNIQUE_NO";
inline constexpr char RESULT[] = "RESULT";
inline constexpr char NEW_COURSE[] = "NEW_COURSE";
// The numbered columns SCORE_n, PASS_n and RES_n, n from 1 to Slots: the kind
// and the slot joined by Categories::resultField.
inline constexpr char SCORE[] = "SCORE";
inline constexpr char PASS[] = "PASS";
inline constexpr char RES[] = "RES";
inline constexpr int Slots = 17;
}  // namespace tests

// Test_Ans: the answers of one test, found by its number.
namespace answers {
inline constexpr char TEST_NO[] = "TEST_NO";
inline constexpr char QUESTION[] = "QUESTION";
inline constexpr char ANSWER[] = "ANSWER";
inline constexpr char RESULT[] = "RESULT";
}  // namespace answers

// Questions: the question bank.
namespace questions {
inline constexpr char QUESTION_I[] = "QUESTION_I";
inline constexpr char QUESTION[] = "QUESTION";
inline constexpr char GOOD_ANS[] = "GOOD_ANS";
inline constexpr char BAD_ANS_1[] = "BAD_ANS_1";
inline constexpr char BAD_ANS_2[] = "BAD_ANS_2";
inline constexpr char BAD_ANS_3[] = "BAD_ANS_3";
inline constexpr char Q_CATEGORY[] = "Q_CATEGORY";
inline constexpr char FILE_NAME[] = "FILE_NAME";
inline constexpr char ASKED[] = "ASKED";
inline constexpr char CORRECT[] = "CORRECT";
inline constexpr char WRONG[] = "WRONG";
inline constexpr char PERC[] = "PERC";
// Calculated by the data module, never stored: the picture's file name, or
// else the question.
inline constexpr char NewQ[] = "NewQ";
}  // namespace questions

// K_Config: the one row of settings, the colours among them.
namespace config {
// The columns of each slot, <prefix>_<slot>_<kind>: SU_1_QS to SU_4_TIME for
// the suitability slots, K_1_QS to K_12_TIME for the knowledge slots, joined
// by Categories::configField.
inline constexpr char SU[] = "SU";
inline constexpr char K[] = "K";
inline constexpr char QS[] = "QS";
inline constexpr char PASS[] = "PASS";
inline constexpr char TIME[] = "TIME";
inline constexpr char P_WORD[] = "P_WORD";
inline constexpr char P_WORD_4[] = "P_WORD_4";
inline constexpr char P_WORD_SU[] = "P_WORD_SU";
inline constexpr char USE_TIMER[] = "USE_TIMER";
inline constexpr char SU_TIME[] = "SU_TIME";
inline constexpr char K_TIME[] = "K_TIME";
inline constexpr char USE_REMIND[] = "USE_REMIND";
inline constexpr char REM_MINS[] = "REM_MINS";
inline constexpr char PRINT_TO[] = "PRINT_TO";
inline constexpr char F_COLOUR[] = "F_COLOUR";
inline constexpr char B_COLOUR[] = "B_COLOUR";
}  // namespace config

// Control: the next test number.
namespace control {
inline constexpr char NXT_UNIQUE[] = "NXT_UNIQUE";
}  // namespace control

// temp_q: the question analysis of a period.
namespace temp_q {
inline constexpr char QUESTION[] = "QUESTION";
inline constexpr char ASKED[] = "ASKED";
inline constexpr char CORRECT[] = "CORRECT";
inline constexpr char WRONG[] = "WRONG";
inline constexpr char PERC[] = "PERC";
}  // namespace temp_q

// Removal_Log: what each removal of personal data removed.
namespace removal_log {
inline constexpr char REMOVED_AT[] = "REMOVED_AT";
inline constexpr char KIND[] = "KIND";
inline constexpr char CUT_OFF[] = "CUT_OFF";
inline constexpr char BY_YEAR[] = "BY_YEAR";
inline constexpr char TESTS[] = "TESTS";
inline constexpr char ANSWERS[] = "ANSWERS";
inline constexpr char DOCUMENTS[] = "DOCUMENTS";
inline constexpr char LEFT_BEHIND[] = "LEFT_BEHIND";
inline constexpr char STATUS[] = "STATUS";
inline constexpr char WORKSTATION[] = "WORKSTATION";
inline constexpr char OS_USER[] = "OS_USER";
}  // namespace removal_log

// Removal_Pending: archived files of removed tests not yet deleted.
namespace removal_pending {
inline constexpr char PATH[] = "PATH";
}  // namespace removal_pending

// Test_Adjust: the reasonable adjustments of one test, found by its number.
namespace test_adjust {
inline constexpr char TEST_NO[] = "TEST_NO";
inline constexpr char EXTRA_PCT[] = "EXTRA_PCT";
inline constexpr char EXTRA_MINS[] = "EXTRA_MINS";
inline constexpr char TEXT_PCT[] = "TEXT_PCT";
inline constexpr char F_COLOUR[] = "F_COLOUR";
inline constexpr char B_COLOUR[] = "B_COLOUR";
inline constexpr char READ_ALOUD[] = "READ_ALOUD";
inline constexpr char REASON[] = "REASON";
}  // namespace test_adjust

// Read_Aloud: whether a category's questions may be read aloud.
namespace read_aloud {
inline constexpr char Q_CATEGORY[] = "Q_CATEGORY";
inline constexpr char READ_ALOUD[] = "READ_ALOUD";
}  // namespace read_aloud

}  // namespace field

// The named indexes, by table.
namespace table_index {
namespace tests {
inline constexpr char Names[] = "Names";
inline constexpr char DVLA_No[] = "DVLA_No";
inline constexpr char Test_Date[] = "Test_Date";
inline constexpr char Unique_No[] = "Unique_No";
}  // namespace tests
namespace answers {
inline constexpr char TestNo[] = "TestNo";
}  // namespace answers
namespace questions {
inline constexpr char QUESTION_I[] = "QUESTION_I";
}  // namespace questions
namespace temp_q {
inline constexpr char PERC[] = "PERC";
}  // namespace temp_q
namespace test_adjust {
inline constexpr char AdjustTestNo[] = "AdjustTestNo";
}  // namespace test_adjust
}  // namespace table_index
