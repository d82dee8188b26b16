// Suitability pass: the letter, the pass certificate and the office copy.
#include "data/InstallationFiles.h"
#include "reports/Certificate.h"

namespace {

// The letter body uses nothing from the applicant or the installation, so it is built once. The
// two paragraphs are separated by one blank line.
const QString Paragraphs = QStringLiteral(
    "I am pleased to advise that you have passed the taxi suitability test. You will now receive a full application "
    "pack to apply for a Hackney Carriage / Private Hire Drivers Licence. Please note that the sum already paid is "
    "non refundable."
    "\n\n"
    "It is important to read the application pack and the Hackney Carriage / Private Hire Policy before applying. To "
    "further your application the knowledge test fee is payable per test and this is required at the time of booking.");

}  // namespace

SuitabilityPassCertificate::SuitabilityPassCertificate()
    : Certificate("SuitPass1", {"Our Ref:   LIC/Taxisuitability", 70.1, 99.5, 39.7, 19.6})
{
    letterOpening(77.8, 87.6, 19.6);
    label("lblHeading", 97.1, 19.6, "TAXI SUITABILITY TEST", Letter.withBold());
    // The body callback ignores its context and always returns the same fixed text.
    memo("memBody", 103.2, 19.6, 157.7, [](const Context&) { return Paragraphs; });

    // The pass certificate.
    picture("imgSmallLetterhead", 139.2, 17.2, 69.8, 21.2, InstallationFiles::SmallLetterhead);
    // The two title lines stand 6.6 mm apart, and the second starts further right.
    label("lblCertificateTitle1", 139.2, 108.5, "SUITABILITY TAXI TEST", CertificateTitle);
    label("lblCertificateTitle2", 145.8, 113.8, "PASS CERTIFICATE", CertificateTitle);
    // These three tops are about 7.5 mm apart and go to certificateLines with the prefix
    // lblCertificate and the caption "Date Taken:".
    const double certificateTops[] = {159.5, 167.0, 174.6};
    certificateLines("lblCertificate", "Date Taken:", certificateTops, 19.6, 56.9, Letter);
    picture("imgIssuingSignature", 179.7, 137.6, 19.3, 13.2, InstallationFiles::IssuingOfficerSignature);
    label("lblIssuedBy", 189.2, 115.1, "Issued By:");
    label("lblOnBehalf", 194.5, 115.1, "On behalf of Calvering District Council");

    // The office copy, below the tear-off rule.
    rule("lnTearOff", 204.8, 28.6, 138.9, Qt::DashLine);
    label("lblOfficeCopy", 207.2, 86.0, "(OFFICE COPY)", OfficeCopy.withBold());
    label("lblOfficeTitle", 212.5, 61.6, "SUITABILITY TAXI TEST PASS CERTIFICATE", OfficeCopy.withBold());
    // The office copy's lines are closer together, about 4 mm apart, and use the OfficeCopy style
    // instead of Letter.
    const double officeTops[] = {220.7, 224.9, 228.9};
    certificateLines("lblOffice", "Pass Date:", officeTops, 19.6, 57.1, OfficeCopy);
    label("lblPackIssued", 236.3, 19.6, "Full application pack issued", OfficeCopy);
    // The tick box shares the top 236.3 mm with the pack label and the I.D. line, so the three
    // print as one row.
    tickBox("lnTick", 236.3, 67.7, 3.7);
    label("lblIdSeen", 236.3, 83.9, "I.D. Seen ..............................................", OfficeCopy);
    // The dotted stretches leave room to write the receipt and initials by hand.
    label("lblReceipt", 243.4, 19.6, "Receipt ................................ Initials ..........................",
          OfficeCopy);
}

QString SuitabilityPassCertificate::documentInWords() const { return QStringLiteral("Suitability Pass Certificate"); }
