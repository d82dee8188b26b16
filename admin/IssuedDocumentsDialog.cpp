/*
 * Lists the documents kept for one test, one row for each KeptDocument in the order given, showing
 * the file name, when it was issued and how. It opens the chosen document, or its folder, through
 * the desktop. Each row keeps its full path in the user data of its first column, and selectedPath
 * reads it back from the current row. Open and Show in folder both go through openOrTell, which
 * checks that the path still exists before passing it on.
 */
#include "admin/IssuedDocumentsDialog.h"

#include "platform/ui/FolderOpener.h"
#include "platform/ui/FormKit.h"
#include "platform/ui/Messages.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QString howInWords(const DocumentArchive::KeptDocument& document)
{
    // An unconfirmed entry shows a fixed caution instead of document.how, which is not taken as
    // true for it.
    if (!document.confirmed)
        return QStringLiteral("not recorded (kept by an earlier version; after a restore it may be another test's)");
    return document.how;
}

// Opens a file or folder through the desktop, or says why not.
void openOrTell(const QString& path, const QString& what)
{
    // The list was built when the dialog opened, so the file may have gone since; this is checked
    // at the moment of the click.
    if (!QFileInfo::exists(path)) {
        ui::Messages::error(QString("The %1 %2 is no longer there: it was moved or removed since this list was made.")
                                .arg(what, QDir::toNativeSeparators(path)));
        return;
    }
    // The path exists but the desktop could not show it.
    if (!ui::FolderOpener::open(path))
        ui::Messages::error(QString("The %1 %2 could not be shown: this desktop has no program to show it.")
                                .arg(what, QDir::toNativeSeparators(path)));
}

}  // namespace

IssuedDocumentsDialog::IssuedDocumentsDialog(qint64 uniqueNo, const QList<DocumentArchive::KeptDocument>& documents,
                                             QWidget* parent)
    : QDialog(parent)
{
    setObjectName("IssuedDocumentsDialog");
    setWindowTitle(QString("Issued Documents of Test %1").arg(uniqueNo));

    lvDocuments = new QTreeWidget(this);
    lvDocuments->setObjectName("lvDocuments");
    lvDocuments->setRootIsDecorated(false);
    lvDocuments->setHeaderLabels({"File", "Issued", "How"});
    lvDocuments->setAccessibleName(windowTitle());
    for (const DocumentArchive::KeptDocument& document : documents) {
        auto* item =
            new QTreeWidgetItem(lvDocuments, {QFileInfo(document.path).fileName(),
                                              document.issued.toString("dd/MM/yyyy HH:mm"), howInWords(document)});
        // The full path is kept out of sight, since the File column shows only the name.
        item->setData(0, Qt::UserRole, document.path);
    }
    lvDocuments->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // With no documents, topLevelItem(0) is null and no row is current, so selectedPath returns an
    // empty string and both buttons do nothing.
    lvDocuments->setCurrentItem(lvDocuments->topLevelItem(0));
    // Double-clicking a row, or pressing Enter on it, opens it the same way as Open.
    connect(lvDocuments, &QTreeWidget::itemActivated, this, &IssuedDocumentsDialog::btnOpenClick);

    auto* caption = ui::FormKit::buddyLabel("&Documents kept for this test:", lvDocuments, this);
    btnOpen = ui::FormKit::makeButton("&Open", "btnOpen", this);
    btnShowInFolder = ui::FormKit::makeButton("&Show in folder", "btnShowInFolder", this);
    btnClose = ui::FormKit::makeButton("Close", "btnClose", this);
    connect(btnOpen, &QPushButton::clicked, this, &IssuedDocumentsDialog::btnOpenClick);
    connect(btnShowInFolder, &QPushButton::clicked, this, &IssuedDocumentsDialog::btnShowInFolderClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnOpen);
    buttons->addWidget(btnShowInFolder);
    buttons->addStretch();
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addWidget(lvDocuments);
    layout->addLayout(buttons);
    ui::FormKit::setTabChain({lvDocuments, btnOpen, btnShowInFolder, btnClose});
    resize(760, 280);
    lvDocuments->setFocus();
}

QString IssuedDocumentsDialog::selectedPath() const
{
    const QTreeWidgetItem* item = lvDocuments->currentItem();
    // An empty string means that no row is chosen.
    return item ? item->data(0, Qt::UserRole).toString() : QString();
}

void IssuedDocumentsDialog::btnOpenClick()
{
    const QString path = selectedPath();
    if (!path.isEmpty()) openOrTell(path, "document");
}

void IssuedDocumentsDialog::btnShowInFolderClick()
{
    const QString path = selectedPath();
    // QFileInfo::path gives the containing folder, e.g. docs/cert.pdf gives docs, so the folder is
    // opened rather than the file.
    if (!path.isEmpty()) openOrTell(QFileInfo(path).path(), "folder");
}
