/*
 * Lays out the parts that the six certificate and letter templates share, and fills them at print
 * time. Layout helpers place every element in the single page-header band. Elements whose text
 * depends on the test or the installation go into m_slots, each with a function that produces the
 * text. Phrases to keep unbroken go into m_unbreakables, and pictures go into m_pictures with
 * their file names. Derived templates add their body in their constructors. fill then evaluates
 * each stored function against one Context, sets the document title and resolves the picture
 * paths.
 */
#include "reports/Certificate.h"

#include "data/InstallationFiles.h"
#include "platform/db/DateText.h"
#include "platform/db/Table.h"

#include <QDir>

using report::TextStyle;

const TextStyle Certificate::Letter = TextStyle::arial(11);
const TextStyle Certificate::OfficeCopy = TextStyle::arial(10);
const TextStyle Certificate::Footer = TextStyle::arial(8);
const TextStyle Certificate::CertificateTitle = TextStyle::arial(14).withBold().inColour(QColor(0, 128, 0));

// failedCategories is left empty here. fullName joins forename and surname with one space, and the
// salutation prefixes that same string with "Dear ".
CertificateValues CertificateValues::of(const PrintedTest& test)
{
    CertificateValues v;
    v.forename = test.forename;
    v.surname = test.surname;
    v.testDate = test.testDate;
    v.fullName = v.forename + " " + v.surname;
    v.niNo = test.niNo;
    v.dvlaNo = test.dvlaNo;
    v.dateText = DateText::format(v.testDate);
    v.salutation = "Dear " + v.fullName;
    return v;
}

CertificateValues CertificateValues::fromTestRow(const db::Table& tests) { return of(PrintedTest::fromRow(tests)); }

namespace {
constexpr double AddressLeft = 99.5;  // the council's address block, opposite the applicant's
constexpr double AddressGap = 2.0;    // kept clear between the two blocks
}  // namespace

QString Certificate::titleFor(const QString& documentInWords, const CertificateValues& values)
{
    QStringList parts{documentInWords};
    // simplified trims and collapses the spaces, so when both names are empty the applicant part
    // is dropped rather than printing a lone space.
    const QString applicant = (values.surname + " " + values.forename).simplified();
    if (!applicant.isEmpty()) parts << applicant;
    // An invalid or null test date is left out, so no empty part is joined.
    if (values.testDate.isValid()) parts << values.testDate.toString("yyyy-MM-dd");
    return parts.join(" - ");
}

// A4 portrait with no bottom margin. Everything stands in one 276.2 mm header band, and the detail
// and summary bands have zero height.
Certificate::Certificate(const QString& name, const CommonPlacement& placement) : report::Report(name)
{
    page.paperMm = QSizeF(210.1, 297.1);
    page.orientation = QPageLayout::Portrait;
    page.marginsMm = QMarginsF(6.35, 6.35, 6.35, 0);
    pageHeader.heightMm = 276.2;
    detail.heightMm = 0;
    summary.heightMm = 0;

    letterheadAndFooter();
    label("lblReference", placement.referenceTop, placement.referenceLeft, placement.reference);
    const double top = placement.applicantTop, left = placement.applicantLeft;
    // The name may run until 2 mm before the address block at 99.5 mm, that is to 97.5 mm, and
    // shrinks instead of running into it.
    nameSlot("lblApplicantName", top, left, AddressLeft - AddressGap,
             [](const Context& c) { return c.values.fullName; });
    slot("lblApplicantNiNo", top + 5.0, left, [](const Context& c) { return c.values.niNo; });
    slot("lblApplicantDvlaNo", top + 10.0, left, [](const Context& c) { return c.values.dvlaNo; });
}

void Certificate::letterheadAndFooter()
{
    picture("imgLetterhead", 0, 14.8, 119.3, 30.2, InstallationFiles::Letterhead);
    label("lblSection", 32.3, AddressLeft, "Licensing Section");
    const double addressTops[] = {36.5, 41.0, 45.5, 50.0};
    for (int i = 0; i < 4; ++i)
        slot(QString("lblAddress%1").arg(i + 1), addressTops[i], AddressLeft,
             [i](const Context& c) { return c.installation.sectionAddress.value(i); });
    slot("lblTelephone", 57.9, AddressLeft, [](const Context& c) { return "Tel: " + c.installation.sectionTelephone; });
    // The e-mail address prints blue and underlined, in the letter size.
    slot(
        "lblEmail", 63.8, AddressLeft, [](const Context& c) { return "E-Mail: " + c.installation.sectionEmail; },
        Letter.withUnderline().inColour(QColor(0, 0, 255)));

    // The footer captions and their values sit near the bottom of the header band, the values 4 mm
    // below their captions.
    label("lblWebsite", 265.1, 23.8, "Website", Footer);
    slot(
        "lblWebAddress", 269.1, 16.9, [](const Context& c) { return c.installation.webAddress; }, Footer);
    label("lblSwitchboard", 265.1, 84.7, "Switchboard", Footer);
    slot(
        "lblSwitchboardNumber", 269.1, 84.4, [](const Context& c) { return c.installation.switchboard; }, Footer);
    label("lblPortal", 265.1, 140.2, "Customer self-service portal:", Footer);
    slot(
        "lblPortalAddress", 269.1, 137.8, [](const Context& c) { return c.installation.selfServicePortal; }, Footer);
}

report::Label* Certificate::label(const QString& name, double top, double left, const QString& caption,
                                  const TextStyle& style)
{
    return pageHeader.addLabel(name, top, left, caption, style);
}

report::Label* Certificate::slot(const QString& name, double top, double left, TextOf text, const TextStyle& style)
{
    // Created empty: its text is set only in fill, by calling the stored function.
    report::Label* l = pageHeader.addLabel(name, top, left, QString(), style);
    m_slots.append({l, std::move(text)});
    return l;
}

report::Memo* Certificate::memo(const QString& name, double top, double left, double width, TextOf text,
                                const TextStyle& style)
{
    report::Memo* m = pageHeader.addMemo(name, top, left, width, QString(), style);
    m_slots.append({m, std::move(text)});
    return m;
}

report::Picture* Certificate::picture(const QString& name, double top, double left, double width, double height,
                                      const QString& fileName)
{
    report::Picture* p = pageHeader.addPicture(name, top, left, width, height);
    // Only the file name is stored; fill joins it to the picture folder.
    m_pictures.append({p, fileName});
    return p;
}

report::Line* Certificate::rule(const QString& name, double top, double left, double length, Qt::PenStyle style)
{
    report::Line* l = pageHeader.addLine(name, top, left, length);
    l->penStyle = style;
    return l;
}

report::Label* Certificate::nameSlot(const QString& name, double top, double left, double rightEdge, TextOf text,
                                     const TextStyle& style)
{
    report::Label* l = slot(name, top, left, std::move(text), style);
    // The width runs from left to rightEdge. With left 20 and rightEdge 97.5 the label is 77.5 mm
    // wide, and Shrink fits the text within it.
    l->widthMm = rightEdge - left;
    l->fit = report::Fit::Shrink;
    return l;
}

// The phrase is only evaluated in fill, against that print's values.
void Certificate::keepWhole(report::Memo* memo, TextOf phrase) { m_unbreakables.append({memo, std::move(phrase)}); }

void Certificate::tickBox(const QString& name, double top, double left, double size)
{
    // The top and bottom are horizontal lines of length size. The sides are vertical lines at left
    // and at left + size, which close the square.
    rule(name + "Top", top, left, size);
    rule(name + "Bottom", top + size, left, size);
    pageHeader.addLine(name + "Left", top, left, size, Qt::Vertical);
    pageHeader.addLine(name + "Right", top, left + size, size, Qt::Vertical);
}

void Certificate::letterOpening(double dateTop, double salutationTop, double left)
{
    slot("lblLetterDate", dateTop, left, [](const Context& c) { return c.values.dateText; });
    // The salutation may reach the full printable width of the page before it shrinks.
    nameSlot("lblSalutation", salutationTop, left, page.printableSizeMm().width(),
             [](const Context& c) { return c.values.salutation; });
}

void Certificate::certificateLines(const QString& prefix, const QString& dateCaption, const double tops[3],
                                   double captionLeft, double slotLeft, const TextStyle& style)
{
    // tops[0], tops[1] and tops[2] are the rows for the date, the name and the DVLA number.
    // Captions start at captionLeft and values at slotLeft.
    label(prefix + "DateCaption", tops[0], captionLeft, dateCaption, style);
    slot(
        prefix + "Date", tops[0], slotLeft, [](const Context& c) { return c.values.dateText; }, style);
    label(prefix + "NameCaption", tops[1], captionLeft, "Name:", style);
    nameSlot(
        prefix + "Name", tops[1], slotLeft, page.printableSizeMm().width(),
        [](const Context& c) { return c.values.fullName; }, style);
    label(prefix + "DvlaCaption", tops[2], captionLeft, "DVLA Number:", style);
    slot(
        prefix + "DvlaNo", tops[2], slotLeft, [](const Context& c) { return c.values.dvlaNo; }, style);
}

void Certificate::licensingOfficer(double signatureTop, double nameTop, double titleTop, double left,
                                   double signatureWidth)
{
    // The signature's height is fixed at 13.2 mm; each template gives its width.
    picture("imgOfficerSignature", signatureTop, left, signatureWidth, 13.2,
            InstallationFiles::LicensingOfficerSignature);
    slot("lblOfficerName", nameTop, left, [](const Context& c) { return c.installation.licensingOfficer; });
    label("lblOfficerTitle", titleTop, left, "Licensing Officer", Letter.withBold());
}

void Certificate::fill(const CertificateValues& values, const InstallationSettings& installation,
                       const QString& pictureFolder)
{
    // Context only refers to values and installation, which live for this call. Every stored
    // function is called here and its text kept.
    const Context context{values, installation};
    for (auto& [element, text] : m_slots) element->text = text(context);
    // Each unbreakable list is replaced rather than extended, so filling again for another test
    // keeps no earlier phrase.
    for (auto& [memo, phrase] : m_unbreakables) memo->unbreakable = QStringList{phrase(context)};
    // documentInWords is virtual, so the title uses the derived template's wording.
    documentTitle = titleFor(documentInWords(), values);
    // Without a data folder there is nowhere to look: the pictures stay empty.
    const QDir folder(pictureFolder);
    for (auto& [picture, fileName] : m_pictures)
        picture->path = pictureFolder.isEmpty() ? QString() : folder.filePath(fileName);
}
