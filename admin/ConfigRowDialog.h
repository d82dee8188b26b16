#pragma once
// A modal form that edits the single configuration row. The row is opened and
// put into edit state when the form is shown; however the form ends (its own
// buttons, Esc or the window frame), an edit still pending is cancelled and the
// configuration cursor closed, so that nothing reaches the table by accident.
#include <QDialog>

namespace db {
class Table;
class Field;
}  // namespace db

class ConfigRowDialog : public QDialog {
    Q_OBJECT
public:
    explicit ConfigRowDialog(QWidget* parent = nullptr);

    void FormShow();   // open the configuration cursor and edit its row
    void FormClose();  // cancel a pending edit and close the cursor

protected:
    static db::Table* configTable();
    static db::Field* configField(const QString& name);
    // Posts the row and closes the cursor: the one way a change is stored.
    static void postAndCloseConfig();
};
