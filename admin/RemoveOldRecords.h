#pragma once
// "Utilities > Remove Old Records": the tests older than the installation's
// retention period are shown in counts per year, and removed once the user
// confirms, with progress and Cancel; what was done is said at the end.
class QWidget;

void RemoveOldRecords(QWidget* parent);
