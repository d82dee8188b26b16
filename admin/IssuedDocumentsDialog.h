#pragma once
// The documents kept in the archive for one test: which file, when and how it
// was issued, with the way to open one or to show it in its folder.
#include "reports/DocumentArchive.h"

#include <QDialog>

class QPushButton;
class QTreeWidget;

class IssuedDocumentsDialog : public QDialog {
    Q_OBJECT
public:
    IssuedDocumentsDialog(qint64 uniqueNo, const QList<DocumentArchive::KeptDocument>& documents,
                          QWidget* parent = nullptr);

    QTreeWidget* lvDocuments;
    QPushButton* btnOpen;
    QPushButton* btnShowInFolder;
    QPushButton* btnClose;

    void btnOpenClick();
    void btnShowInFolderClick();

private:
    QString selectedPath() const;
};
