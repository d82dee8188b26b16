// Suitability failure notice.
#include "reports/Certificate.h"

SuitabilityFailureNotice::SuitabilityFailureNotice()
    : Certificate("SuitFail", {"Our Ref:   LIC/Taxisuitability/fail", 70.6, 99.2, 41.5, 19.6})
{
    letterOpening(80.7, 90.5, 19.6);
    label("lblHeading", 100.0, 19.6, "SUITABILITY TEST - FAILURE NOTICE", Letter.withBold());
    // The body is built from the context when it prints, so the telephone number is the section's
    // number for the installation in use. The four paragraphs are joined with a blank line between
    // each.
    report::Memo* body = memo("memBody", 108.7, 19.3, 162.2, [](const Context& c) {
        return QStringList{
            QStringLiteral(
                "In respect of your request for a Taxi Drivers Licence application, I regret to inform you that "
                "you have failed the Council's Suitability Test.  In order for you to re-take the test you will "
                "need to allow 14 days to elapse, after which time, a further fee of £35 is payable before an "
                "appointment can be made."),
            "If you wish to make an appointment please contact the Licensing Department on " +
                c.installation.sectionTelephone + " to make a mutually convenient appointment.",
            "If you have any further queries please do not hesitate to contact me on the above telephone number.",
            "Yours sincerely"}
            .join("\n\n");
    });
    // keepWhole is given the same telephone number the body inserts, read from the same context.
    keepWhole(body, [](const Context& c) { return c.installation.sectionTelephone; });
    licensingOfficer(170.1, 186.3, 191.6, 19.3, 26.5);
}

// This document's fixed name in words.
QString SuitabilityFailureNotice::documentInWords() const { return QStringLiteral("Suitability Failure Notice"); }
