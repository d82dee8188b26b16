#pragma once
// The certificates and letters: one A4 page for the current test row, with
// the council's letterhead and footer, the applicant block and the reference
// line common to all six. Each template adds its body (SuitPass1.cpp, ...).
#include "data/InstallationSettings.h"
#include "platform/report/Report.h"
#include "reports/PrintedTest.h"

#include <QDate>
#include <functional>

namespace db {
class Table;
}

// What the slots show, built afresh from the test on every print.
struct CertificateValues {
    QString forename;
    QString surname;
    QDate testDate;
    QString fullName;  // FORENAME + " " + SURNAME
    QString niNo;
    QString dvlaNo;
    QString dateText;          // TEST_DATE in the short date format; every date slot shows it
    QString salutation;        // "Dear " + full name
    QString failedCategories;  // knowledge failure notices: "** You failed on " + the list

    static CertificateValues of(const PrintedTest& test);
    static CertificateValues fromTestRow(const db::Table& tests);  // its current row
};

class Certificate : public report::Report {
public:
    // Sets every slot from the values and the installation's contact texts,
    // points the pictures at their files in `pictureFolder`, and titles the
    // document for the applicant (documentTitle).
    void fill(const CertificateValues& values, const InstallationSettings& installation, const QString& pictureFolder);
    // The document in words, as the user and the archive know it
    // ("Knowledge Second Failure Notice"); never the template's name.
    virtual QString documentInWords() const = 0;
    // The document in words, the applicant (SURNAME Forename) and the test
    // date (yyyy-MM-dd), each part after the first behind " - ".
    static QString titleFor(const QString& documentInWords, const CertificateValues& values);
    // The knowledge failure notices print the failed categories.
    bool listsFailedCategories() const { return m_listsFailedCategories; }

protected:
    // Where the parts common to all six stand on this template.
    struct CommonPlacement {
        QString reference;  // "Our Ref:   ..."
        double referenceTop, referenceLeft;
        double applicantTop;  // full name; the NI and DVLA numbers 5 and 10 mm below
        double applicantLeft;
    };
    Certificate(const QString& name, const CommonPlacement& placement);

    struct Context {
        const CertificateValues& values;
        const InstallationSettings& installation;
    };
    using TextOf = std::function<QString(const Context&)>;

    // Every element stands in the one header band of the page.
    report::Label* label(const QString& name, double top, double left, const QString& caption,
                         const report::TextStyle& style = Letter);
    report::Label* slot(const QString& name, double top, double left, TextOf text,
                        const report::TextStyle& style = Letter);
    report::Memo* memo(const QString& name, double top, double left, double width, TextOf text,
                       const report::TextStyle& style = Letter);
    // A slot holding a person's name: printed smaller when it does not fit
    // before `rightEdge`, never cut.
    report::Label* nameSlot(const QString& name, double top, double left, double rightEdge, TextOf text,
                            const report::TextStyle& style = Letter);
    // Keeps the text that `phrase` gives (a telephone number) on one line of the memo.
    void keepWhole(report::Memo* memo, TextOf phrase);
    report::Picture* picture(const QString& name, double top, double left, double width, double height,
                             const QString& fileName);
    report::Line* rule(const QString& name, double top, double left, double length, Qt::PenStyle style = Qt::SolidLine);

    // An empty square drawn from four lines.
    void tickBox(const QString& name, double top, double left, double size);
    // The letter's opening: the date and the salutation.
    void letterOpening(double dateTop, double salutationTop, double left);
    // Date, name and DVLA number lines of a certificate or office copy.
    void certificateLines(const QString& prefix, const QString& dateCaption, const double tops[3], double captionLeft,
                          double slotLeft, const report::TextStyle& style);
    // The licensing officer's signature, name and title under a letter.
    void licensingOfficer(double signatureTop, double nameTop, double titleTop, double left, double signatureWidth);
    void setListsFailedCategories() { m_listsFailedCategories = true; }

    static const report::TextStyle Letter;            // 11 pt
    static const report::TextStyle OfficeCopy;        // 10 pt
    static const report::TextStyle Footer;            // 8 pt
    static const report::TextStyle CertificateTitle;  // 14 pt bold green

private:
    void letterheadAndFooter();
    QList<std::pair<report::TextElement*, TextOf>> m_slots;
    QList<std::pair<report::Memo*, TextOf>> m_unbreakables;
    QList<std::pair<report::Picture*, QString>> m_pictures;
    bool m_listsFailedCategories = false;
};

class SuitabilityPassCertificate : public Certificate {
public:
    SuitabilityPassCertificate();
    QString documentInWords() const override;
};

class SuitabilityFailureNotice : public Certificate {
public:
    SuitabilityFailureNotice();
    QString documentInWords() const override;
};

class KnowledgePassCertificate : public Certificate {
public:
    KnowledgePassCertificate();
    QString documentInWords() const override;
};

// KnowFail1, KnowFail2 and KnowFail3 share one layout.
class KnowledgeFailureLetter : public Certificate {
public:
    explicit KnowledgeFailureLetter(int notice);  // 1, 2 or 3
    QString documentInWords() const override;

private:
    int m_notice;
};
