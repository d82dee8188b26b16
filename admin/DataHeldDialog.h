#pragma once
// "Utilities > Data Held": what the system holds, in counts (tests by year,
// the oldest test, the documents in the archive) and every removal so far.
#include "platform/ui/FormKit.h"

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

class DataHeldDialog : public QDialog, public ui::SingleInstance<DataHeldDialog> {
    Q_OBJECT
public:
    explicit DataHeldDialog(QWidget* parent = nullptr);

    QPlainTextEdit* txtDataHeld;
    QPushButton* btnClose;
};

// Counts what is held now and shows it.
void OpenDataHeld(QWidget* parent);
