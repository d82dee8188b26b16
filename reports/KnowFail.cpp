// The first, second and third knowledge failure notices: one layout, three
// sets of positions and bodies.
#include "reports/Certificate.h"

#include <stdexcept>

namespace {

// The top of each part of a failure letter, in the order the constructor lays them out, from the
// date down to the failed categories memo.
struct NoticePositions {
    double date, salutation, heading, body, signature, officerName, officerTitle, failedCategories;
};

// Indexed by notice - 1, like References, ReferenceTops and ApplicantTops, so row 0 belongs to the
// first notice.
const NoticePositions Positions[] = {
    {80.7, 90.5, 100.0, 109.5, 164.6, 180.7, 186.0, 200.6},  // KnowFail1
    {80.2, 90.0, 99.5, 109.0, 172.5, 188.4, 193.7, 206.4},   // KnowFail2
    {79.1, 88.9, 98.4, 108.0, 150.0, 166.2, 171.4, 190.0},   // KnowFail3
};

const QString References[] = {"Our Ref:   LIC/Taxiknowledge/fail1", "Our Ref:   LIC/Taxiknowledge/fail2",
                              "Our Ref:   LIC/Taxiknowledge/fail3"};
const double ReferenceTops[] = {70.6, 70.4, 70.1};
const double ApplicantTops[] = {41.5, 41.0, 39.9};

// Every part of all three notices starts at this left edge, and both memos share BodyWidth.
constexpr double Left = 19.6;
constexpr double BodyWidth = 161.9;

// Shared by the first and second notices; the section's telephone number is spliced into the
// middle of the sentence.
QString retakeParagraph(const QString& telephone)
{
    return "In respect of your application for a Taxi Drivers Licence, I regret to inform you that you have failed the "
           "Council's Knowledge Test. In order for you to re-take the test you will need to allow 14 days to elapse. As "
           "soon as this date has passed and you feel ready to take the test again please contact the licensing office "
           "on " +
           telephone +
           " to make a mutually convenient appointment and pay the relevant fee. Please note that once the fee has been "
           "paid, this is not refundable.";
}

// Paragraphs are joined by blank lines. Notice 1 gives the retake paragraph, the queries line and
// "Yours sincerely". Notice 2 adds the warning that one more failure bars a licence. Any other
// value, which after checkedNotice can only be 3, drops the retake offer and states the refusal
// instead.
QString body(int notice, const QString& telephone)
{
    const QString queries =
        "If you have any further queries please do not hesitate to contact me on the above telephone number.";
    const QString closing = "Yours sincerely";
    switch (notice) {
    case 1: return QStringList{retakeParagraph(telephone), queries, closing}.join("\n\n");
    case 2:
        return QStringList{
            retakeParagraph(telephone),
            "Please note that if you fail this knowledge test again you will not be eligible to be licensed "
            "as a Hackney Carriage / Private Hire Driver with this Authority.",
            queries, closing}
            .join("\n\n");
    default:
        return QStringList{
            "In respect of your application for a Taxi Drivers Licence, I regret to inform you that you "
            "have failed the Council's Knowledge Test. As you have failed this test on three occasions, I "
            "regret to inform you that your application has been refused.",
            queries, closing}
            .join("\n\n");
    }
}

// Returns the notice unchanged so that the check can sit inside the base-class argument; 0 or 4
// throws std::invalid_argument.
int checkedNotice(int notice)
{
    if (notice < 1 || notice > 3)
        throw std::invalid_argument("a knowledge failure notice is the first, second or third");
    return notice;
}

}  // namespace

// The report name is built from the checked notice, e.g. notice 2 gives "KnowFail2".
KnowledgeFailureLetter::KnowledgeFailureLetter(int notice)
    : Certificate(QString("KnowFail%1").arg(checkedNotice(notice)),
                  {References[notice - 1], ReferenceTops[notice - 1], 99.2, ApplicantTops[notice - 1], Left}),
      m_notice(notice)
{
    // By the time the body runs, checkedNotice has already run during base construction, so this
    // index is between 0 and 2.
    const NoticePositions& at = Positions[notice - 1];
    letterOpening(at.date, at.salutation, Left);
    label("lblHeading", at.heading, Left, "TAXI KNOWLEDGE TEST - FAILURE NOTICE", Letter.withBold());
    report::Memo* letter = memo("memBody", at.body, Left, BodyWidth,
                                [notice](const Context& c) { return body(notice, c.installation.sectionTelephone); });
    keepWhole(letter, [](const Context& c) { return c.installation.sectionTelephone; });
    licensingOfficer(at.signature, at.officerName, at.officerTitle, Left, 28.8);
    report::Memo* failed = memo("memFailedCategories", at.failedCategories, Left, BodyWidth,
                                [](const Context& c) { return c.values.failedCategories; });
    // The failed categories memo has a fixed height of 46.6 and is not sized to its text.
    failed->heightMm = 46.6;
    setListsFailedCategories();
}

// m_notice holds the checked value 1 to 3, e.g. 3 reads "Third" and gives "Knowledge Third Failure
// Notice".
QString KnowledgeFailureLetter::documentInWords() const
{
    const QString order[] = {"First", "Second", "Third"};
    return QString("Knowledge %1 Failure Notice").arg(order[m_notice - 1]);
}
