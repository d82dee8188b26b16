#pragma once
// The tables of this system, its mark on a database and the layout they are
// at: handed to the database layer wherever a database is opened or made.
#include "platform/db/Schema.h"

// Layouts:
// 1: the tables as first installed (a database from before the layouts were
//    marked counts as layout 1).
// 2: the index "TestNo" on Test_Ans(TEST_NO). A database of layout 1 has the
//    same tables and columns and works as it is; it gains the index when a
//    program opens it alone.
// 3: the tables Removal_Log and Removal_Pending, and the index "Unique_No" on
//    Tests(UNIQUE_NO). A database of layout 2 works as it is, without
//    removals, until a program that may make tables opens it alone.
// 4: the tables Test_Adjust (a test's reasonable adjustments) and Read_Aloud
//    (the categories' switch). A database of layout 3 works as it is, with
//    no adjustments offered, until a program that may make tables opens it
//    alone.
const db::SchemaDefinition& corvaneSchema();
