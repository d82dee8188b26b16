#pragma once
// "Utilities > Applicant's Data": finds one applicant by DVLA number, or by
// surname, forename and date of birth, lists their tests, and from there
// writes everything held about them to a folder ("Export...") or removes it
// all ("Remove this applicant"). Both work on the applicant as read again at
// that moment; a change to the search first needs "Find" again.
#include "platform/ui/FormKit.h"
#include "privacy/ApplicantData.h"

#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class ApplicantDataDialog : public QDialog, public ui::SingleInstance<ApplicantDataDialog> {
    Q_OBJECT
public:
    explicit ApplicantDataDialog(QWidget* parent = nullptr);

    QLineEdit* edDvla;
    QLineEdit* edSurname;
    QLineEdit* edForename;
    QLineEdit* edDateOfBirth;
    QPushButton* btnFind;
    QTreeWidget* lvTests;
    QLabel* lblSummary;
    QPushButton* btnExport;
    QPushButton* btnRemove;
    QPushButton* btnClose;

    void btnFindClick();
    void btnExportClick();
    void btnRemoveClick();

private:
    std::optional<ApplicantQuery> typedQuery();
    // Reads the applicant again and shows what is held; false when nothing is.
    bool showHeld(const ApplicantQuery& query);
    void forget();
    std::optional<ApplicantData> m_shown;
};

void OpenApplicantData(QWidget* parent);
