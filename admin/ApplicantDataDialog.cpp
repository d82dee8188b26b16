/*
 * Builds a dialog that finds one applicant from the search boxes, lists the tests held for them
 * and offers to export or remove everything found. A search runs through typedQuery, which turns
 * the boxes into an ApplicantQuery, and then showHeld, which gathers the data from the database
 * and DataFolder, fills the list and summary, and keeps the result in m_shown. Export and removal
 * both take the query from m_shown and call showHeld again, so they act on what is held at that
 * moment. Editing any search box calls forget, which drops m_shown and disables both actions until
 * Find succeeds again.
 */
#include "admin/ApplicantDataDialog.h"

#include "admin/EraseApplicantDialog.h"
#include "data/DataModule.h"
#include "data/Fields.h"
#include "data/InstallationSettings.h"
#include "data/SharedValues.h"
#include "platform/db/Clock.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/DateText.h"
#include "platform/report/Progress.h"
#include "platform/ui/CapitalsEdit.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/FormKit.h"
#include "platform/ui/Messages.h"
#include "privacy/ApplicantErasure.h"
#include "privacy/ApplicantExport.h"
#include "privacy/HeldTestFields.h"
#include "privacy/InWords.h"

#include <QDateTime>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>

namespace {

// Creates a named line edit and sets its capitals mode. A character limit is set only when
// characters is positive, so zero or a negative count leaves the box without a limit.
QLineEdit* makeBox(const QString& name, int characters, bool capitals, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    ui::CapitalsEdit::makeCapitals(box, capitals);
    if (characters > 0) ui::CapitalsEdit::setCharacterLimit(box, characters);
    return box;
}

// The day comes from Clock::today() and the time of day from the system clock; this stamp is
// passed to both export and erasure.
QDateTime now() { return QDateTime(Clock::today(), QTime::currentTime()); }

// "2 tests held (12/03/2019 to 05/06/2024), 40 answers, 2 archived documents."
QString summaryOf(const ApplicantData& data)
{
    // Only valid test dates are collected and sorted, so that first and last bound the range. A
    // test without a date still counts in the test total but not in the range.
    QList<QDate> dates;
    for (const HeldTest& test : data.tests)
        if (test.identity.testDate.isValid()) dates << test.identity.testDate;
    std::sort(dates.begin(), dates.end());
    // There are three cases. No valid date gives "no test date". A single distinct date, including
    // several tests on the same day, gives that date alone. Otherwise the text is "first to last":
    // dates 05/06/2024 and 12/03/2019 sort to "12/03/2019 to 05/06/2024".
    const QString when = dates.isEmpty() ? QStringLiteral("no test date")
                         : dates.first() == dates.last()
                             ? DateText::format(dates.first())
                             : DateText::format(dates.first()) + " to " + DateText::format(dates.last());
    // Each count goes through counted together with its singular and plural words, and fills %1,
    // %3 and %4 around the date range in %2.
    return QString("%1 held (%2), %3, %4.")
        .arg(counted(data.tests.size(), "test", "tests"), when,
             counted(data.answerCount(), "answer", "answers"),
             counted(data.documentCount(), "archived document", "archived documents"));
}

}  // namespace

ApplicantDataDialog::ApplicantDataDialog(QWidget* parent) : QDialog(parent), SingleInstance(this)
{
    setObjectName("ApplicantDataDialog");
    setWindowTitle("Applicant's Data");
    // The same text becomes the dialog's accessible description, so assistive tools announce the
    // search rule.
    auto* explanation =
        new QLabel("Find the applicant by the DVLA number, or by the surname, the forename and the date of birth.",
                   this);
    explanation->setWordWrap(true);
    setAccessibleDescription(explanation->text());
    // Only the DVLA box is forced to capitals, with room for 16 characters. The names allow 25
    // characters and the date of birth allows 10.
    edDvla = makeBox("edDvla", 16, true, this);
    edSurname = makeBox("edSurname", 25, false, this);
    edForename = makeBox("edForename", 25, false, this);
    edDateOfBirth = makeBox("edDateOfBirth", 10, false, this);
    btnFind = ui::FormKit::makeButton("&Find", "btnFind", this);
    // As the default button, Find runs when Enter is pressed in any search box.
    btnFind->setDefault(true);
    lvTests = new QTreeWidget(this);
    lvTests->setObjectName("lvTests");
    lvTests->setRootIsDecorated(false);
    lvTests->setHeaderLabels({"Test number", "Test date", "Type", "Result", "Answers", "Documents"});
    lvTests->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    lblSummary = new QLabel(this);
    lblSummary->setObjectName("lblSummary");
    lblSummary->setWordWrap(true);
    btnExport = ui::FormKit::makeButton("&Export...", "btnExport", this, "Export the applicant's data");
    btnRemove = ui::FormKit::makeButton("&Remove this applicant", "btnRemove", this);
    btnClose = ui::FormKit::makeButton("Close", "btnClose", this);

    auto* grid = new QGridLayout(this);
    grid->addWidget(explanation, 0, 0, 1, 3);
    // Each pair is a label caption with its mnemonic and the box it labels; the loop places them
    // in grid rows 1 to 4 in this order.
    const QList<QPair<QString, QLineEdit*>> boxes{{"&DVLA number", edDvla},
                                                  {"&Surname", edSurname},
                                                  {"F&orename", edForename},
                                                  {"Date of &birth", edDateOfBirth}};
    for (int row = 0; row < boxes.size(); ++row) {
        grid->addWidget(ui::FormKit::buddyLabel(boxes[row].first, boxes[row].second, this), row + 1, 0);
        grid->addWidget(boxes[row].second, row + 1, 1);
        // This uses textEdited rather than textChanged, so only typing by the user drops the
        // result on show; setText from code does not.
        connect(boxes[row].second, &QLineEdit::textEdited, this, &ApplicantDataDialog::forget);
    }
    grid->addWidget(btnFind, 4, 2);
    grid->addWidget(ui::FormKit::buddyLabel("&Tests held", lvTests, this), 5, 0, 1, 3);
    grid->addWidget(lvTests, 6, 0, 1, 3);
    grid->addWidget(lblSummary, 7, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnExport);
    buttons->addWidget(btnRemove);
    buttons->addStretch();
    buttons->addWidget(btnClose);
    grid->addLayout(buttons, 8, 0, 1, 3);
    // Only column 1, which holds the boxes, grows when the dialog is widened.
    grid->setColumnStretch(1, 1);
    ui::FormKit::setTabChain(
        {edDvla, edSurname, edForename, edDateOfBirth, btnFind, lvTests, btnExport, btnRemove, btnClose});
    connect(btnFind, &QPushButton::clicked, this, &ApplicantDataDialog::btnFindClick);
    connect(btnExport, &QPushButton::clicked, this, &ApplicantDataDialog::btnExportClick);
    connect(btnRemove, &QPushButton::clicked, this, &ApplicantDataDialog::btnRemoveClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    // Starts in the "find first" state, with Export and Remove disabled.
    forget();
    resize(620, 440);
    // Focus goes to the DVLA box through FormKit::onShow when the dialog is shown, rather than
    // here during construction.
    ui::FormKit::onShow(this, [this] { edDvla->setFocus(); });
}

// Returns the dialog to its empty state. Because m_shown is cleared, btnExportClick and
// btnRemoveClick do nothing even if they are reached while their buttons are disabled.
void ApplicantDataDialog::forget()
{
    m_shown.reset();
    lvTests->clear();
    lblSummary->setText("Find the applicant first.");
    // The list's accessible description mirrors the summary text everywhere it changes.
    lvTests->setAccessibleDescription(lblSummary->text());
    btnExport->setEnabled(false);
    btnRemove->setEnabled(false);
}

// Returns nullopt after showing an error and moving focus to the box to correct, so the caller
// only needs to stop.
std::optional<ApplicantQuery> ApplicantDataDialog::typedQuery()
{
    ApplicantQuery query;
    query.dvlaNo = edDvla->text();
    query.surname = edSurname->text();
    query.forename = edForename->text();
    const QString dob = edDateOfBirth->text().trimmed();
    // The date of birth is parsed only when byDvla() is false and the box is not blank. A blank
    // box leaves dateOfBirth unset, for problem() to judge.
    if (!query.byDvla() && !dob.isEmpty()) {
        const std::optional<QDate> date = DateText::parse(dob);
        if (!date) {
            ui::Messages::error(DateText::invalidDateMessage(dob));
            edDateOfBirth->setFocus();
            return std::nullopt;
        }
        query.dateOfBirth = *date;
    }
    // An empty problem() means the query is acceptable. Any other text is shown, and focus goes to
    // the DVLA box.
    if (const QString problem = query.problem(); !problem.isEmpty()) {
        ui::Messages::error(problem);
        edDvla->setFocus();
        return std::nullopt;
    }
    return query;
}

bool ApplicantDataDialog::showHeld(const ApplicantQuery& query)
{
    // Clearing first means that a search which finds nothing leaves no earlier applicant on show
    // and both actions disabled.
    forget();
    ApplicantData data = gatherApplicantData(dmDriver->CalveringDatabase, DataFolder, query);
    if (data.noDataHeld()) {
        lblSummary->setText(noDataHeldMessage(query));
        lvTests->setAccessibleDescription(lblSummary->text());
        return false;
    }
    // Adds one row per test: the unique number (blank when absent), the date, the type in words,
    // the result, and the counts of answers and documents. Each item is created with lvTests as
    // its parent, so the list owns it.
    for (const HeldTest& test : data.tests)
        new QTreeWidgetItem(lvTests, {test.identity.uniqueNo ? QString::number(*test.identity.uniqueNo) : QString(),
                                      DateText::format(test.identity.testDate),
                                      testTypeInWords(test.value(field::tests::TEST_TYPE).toString()),
                                      test.value(field::tests::RESULT).toString(), QString::number(test.answers.size()),
                                      QString::number(test.documents.size())});
    // Selects the first row.
    lvTests->setCurrentItem(lvTests->topLevelItem(0));
    lblSummary->setText(summaryOf(data));
    lvTests->setAccessibleDescription(lblSummary->text());
    btnExport->setEnabled(true);
    btnRemove->setEnabled(true);
    // m_shown is set last because the data is moved into it; the local variable is not used
    // afterwards.
    m_shown = std::move(data);
    return true;
}

// An invalid query returns silently, since typedQuery has already shown the error. On success,
// focus moves to the list of tests.
void ApplicantDataDialog::btnFindClick()
{
    const std::optional<ApplicantQuery> query = typedQuery();
    if (!query) return;
    if (showHeld(*query))
        lvTests->setFocus();
    else
        ui::Messages::information(noDataHeldMessage(*query));
}

void ApplicantDataDialog::btnExportClick()
{
    if (!m_shown) return;
    // The query is copied because showHeld calls forget, which resets m_shown; a reference into it
    // would not survive that call.
    const ApplicantQuery query = m_shown->query;
    const QString parent = ui::FileDialog::getExistingDirectory(this, "Folder for the applicant's data");
    // Cancelling the folder choice returns an empty path and stops before anything is read again.
    if (parent.isEmpty()) return;
    // Everything held at this moment, not when it was found.
    if (!showHeld(query)) {
        ui::Messages::information(noDataHeldMessage(query));
        return;
    }
    report::Progress progress(windowTitle());
    progress.begin("Writing the applicant's data: step %1 of %2", 3);
    try {
        // The callback returns true to carry on. progress.step throws report::PrintCancelled when
        // the user cancels, and the callback turns that into false for exportApplicantData.
        const ExportedFolder written = exportApplicantData(*m_shown, parent, CurrentInstallation().councilName, now(),
                                                           [&](int step, const QString&) {
                                                               try {
                                                                   progress.step(step);
                                                                   return true;
                                                               } catch (const report::PrintCancelled&) {
                                                                   return false;
                                                               }
                                                           });
        // progress.end() is called on both the success path and the error path.
        progress.end();
        // The first arg call fills %1 to %4 with the folder and the three file names, and the
        // second fills %5 with the number of documents written.
        ui::Messages::information(QString("The applicant's data is written to %1:\r%2 (every test and its answers), "
                                          "%3 and %4, and %5 archived documents.")
                                      .arg(QDir::toNativeSeparators(written.path), ExportFiles::Pdf,
                                           ExportFiles::TestsCsv, ExportFiles::AnswersCsv)
                                      .arg(written.documents));
    } catch (const ExportError& e) {
        progress.end();
        // The error text from e.what() is read as UTF-8, and the chosen parent folder is shown
        // with native separators.
        ui::Messages::error(QString("The applicant's data was not written: %1.\rNothing was left in %2.")
                                .arg(QString::fromUtf8(e.what()), QDir::toNativeSeparators(parent)));
    }
}

void ApplicantDataDialog::btnRemoveClick()
{
    if (!m_shown) return;
    // Copied for the same reason as in btnExportClick: showHeld resets m_shown before reading
    // again.
    const ApplicantQuery query = m_shown->query;
    // What goes is what is held at this moment.
    if (!showHeld(query)) {
        ui::Messages::information(noDataHeldMessage(query));
        return;
    }
    const QStringList dvlaNumbers = m_shown->dvlaNumbers();
    // Removal needs exactly one non-empty DVLA number across the tests found. Two tests with
    // different numbers give two entries and this error. A list that joins to empty text is shown
    // as "none".
    if (dvlaNumbers.size() != 1 || dvlaNumbers.first().isEmpty()) {
        ui::Messages::error(
            QString("The tests found do not carry one DVLA number (%1), and an applicant is removed only "
                    "by the DVLA number typed in full. Put the DVLA numbers right in the test records, or "
                    "search by the DVLA number.")
                .arg(dvlaNumbers.join(", ").isEmpty() ? QStringLiteral("none") : dvlaNumbers.join(", ")));
        return;
    }
    // The test count also chooses the word: one test gives "1 test", any other count gives
    // "tests".
    const QString what = QString("This removes every test of %1: %2 %3, %4 answers and %5 archived documents.")
                             .arg(query.inWords())
                             .arg(m_shown->tests.size())
                             .arg(m_shown->tests.size() == 1 ? "test" : "tests")
                             .arg(m_shown->answerCount())
                             .arg(m_shown->documentCount());
    // The confirmation dialog receives the description and the single DVLA number. Any result
    // other than Accepted returns with nothing erased.
    EraseApplicantDialog confirmation(what, dvlaNumbers.first(), this);
    if (confirmation.exec() != QDialog::Accepted) return;
    ErasureOutcome outcome;
    try {
        // A db::DatabaseError is reported and ends the removal. m_shown still holds the applicant,
        // so the list stays as it was.
        outcome = eraseApplicant(dmDriver->CalveringDatabase, DataFolder, *m_shown, now());
    } catch (const db::DatabaseError& e) {
        // The rows are removed in one transaction: a failure leaves them all.
        QString said = "The applicant was not removed: " + e.message();
        // "Nothing was removed." is added only when the database message does not already contain
        // it, so the sentence is not repeated.
        if (!said.contains("Nothing was removed")) said += "\rNothing was removed.";
        ui::Messages::error(said);
        return;
    }
    db::Table* tests = dmDriver->TestFile;
    // An open TestFile table that is not being edited is moved back to its first row after the
    // erasure.
    if (tests->active() && !tests->isEditing()) tests->first();
    // Reads the applicant again so the list shows what remains. The result is ignored; when
    // nothing remains, both actions end disabled.
    showHeld(query);
    // Each line of the outcome's description becomes one line of the message.
    ui::Messages::information(outcome.describe().join('\r'));
}

void OpenApplicantData(QWidget* parent) { ui::FormKit::execSingle<ApplicantDataDialog>(parent); }
