// Knowledge pass: the letter, the pass certificate with the seal and the office copy.
#include "data/InstallationFiles.h"
#include "reports/Certificate.h"

// One page carries three parts stacked by top: the letter down to its body at 108.5, the
// certificate between the rules at 123.0 and 200.6, and the office copy below the dashed tear-off
// rule.
KnowledgePassCertificate::KnowledgePassCertificate()
    : Certificate("KnowPass", {"Our Ref:   LIC/Taxiknowledge", 70.4, 99.5, 40.5, 19.8})
{
    letterOpening(79.4, 89.2, 19.8);
    label("lblHeading", 98.7, 19.8, "TAXI KNOWLEDGE TEST", Letter.withBold());
    memo("memBody", 108.5, 19.8, 163.0, [](const Context&) {
        return QStringLiteral(
            "I am pleased to advise that you have passed the Calvering District Council Taxi Knowledge "
            "Test. Your application will now be processed further.");
    });

    // The pass certificate.
    rule("lnCertificateTop", 123.0, 29.1, 138.9);
    // The seal and the small letterhead share the strip just under the certificate's top rule, the
    // seal on the right and the letterhead on the left.
    picture("imgSeal", 123.8, 156.9, 27.0, 26.2, InstallationFiles::Seal);
    picture("imgSmallLetterhead", 124.6, 17.5, 69.8, 21.2, InstallationFiles::SmallLetterhead);
    label("lblCertificateTitle", 147.9, 43.1, "TAXI KNOWLEDGE TEST PASS CERTIFICATE", CertificateTitle);
    // The certificate's three line tops; officeTops repeats them about 60 lower for the office
    // copy, with the same captions and left positions.
    const double certificateTops[] = {158.8, 164.3, 169.9};
    certificateLines("lblCertificate", "Pass Date:", certificateTops, 19.8, 57.1, Letter);
    picture("imgIssuingSignature", 174.6, 135.7, 19.3, 13.2, InstallationFiles::IssuingOfficerSignature);
    label("lblIssuedBy", 184.2, 115.1, "Issued By:");
    label("lblOnBehalf", 189.4, 115.1, "On behalf of Calvering District Council");

    // The office copy, below the tear-off rule.
    rule("lnTearOff", 200.6, 29.4, 138.9, Qt::DashLine);
    // The office title is set in the office copy's style made bold, but takes its colour from the
    // certificate title.
    label("lblOfficeTitle", 209.6, 48.4, "TAXI KNOWLEDGE TEST PASS CERTIFICATE (OFFICE COPY)",
          OfficeCopy.withBold().inColour(CertificateTitle.colour));
    const double officeTops[] = {218.8, 224.4, 229.9};
    certificateLines("lblOffice", "Pass Date:", officeTops, 19.8, 57.1, OfficeCopy);
    // Both copies show the same issuing officer's signature image, each placed beside its own
    // "Issued By:" line.
    picture("imgOfficeSignature", 228.9, 133.3, 19.3, 13.2, InstallationFiles::IssuingOfficerSignature);
    label("lblOfficeIssuedBy", 237.1, 115.4, "Issued By:", OfficeCopy);
    label("lblOfficeOnBehalf", 242.4, 115.4, "On behalf of Calvering District Council", OfficeCopy);
}

QString KnowledgePassCertificate::documentInWords() const { return QStringLiteral("Knowledge Pass Certificate"); }
