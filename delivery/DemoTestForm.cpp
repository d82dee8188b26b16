/*
 * Runs a fixed three-question practice paper on the shared test screen. It uses a two-minute
 * timer, a one-minute reminder, the configured colours of the selected answer and any adjustments
 * passed in. ShowDemoTest reads the two colour positions from the configuration cursor and opens
 * the form on its own backdrop. The form builds its paper and settings before its TestScreen base
 * and wires the four answer boxes to answer selection. At the end it counts the correct answers,
 * reports the score and closes.
 */
#include "delivery/DemoTestForm.h"

#include "data/DataModule.h"
#include "data/Fields.h"
#include "data/InstallationFiles.h"
#include "data/SharedValues.h"
#include "platform/ui/Messages.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QScopeGuard>

namespace {

// The places of the controls, as the demo's layout gives them.
const ScreenLayout Layout{
    "TDemoTestForm",
    {41, 188},
    {928, 486},
    {
        // name           left  top  width height
        // clang-format off
        {"Memo1",            8,   8,  857, 121},
        {"GroupBox1",        8, 136,  681, 345},
        {"cbAnswer1",        8,  24,   17,  17},
        {"cbAnswer2",        8, 104,   17,  17},
        {"cbAnswer3",        8, 184,   17,  17},
        {"cbAnswer4",        8, 264,   17,  17},
        {"MemoA1",          24,  24,  649,  65},
        {"MemoA2",          24, 104,  649,  65},
        {"MemoA3",          24, 184,  649,  65},
        {"MemoA4",          24, 264,  649,  65},
        {"Image1",         696, 144,  225, 113},
        {"Label1",         744, 264,    0,   0},
        {"btnNext",        704, 296,  201,  41},
        {"btnPrevious",    704, 360,  201,  41},
        {"btnFinished",    704, 424,  201,  41},
        // Added for the adjustments: the form grows below for them.
        {"btnReadAloud",     8, 488,  201,  41},
        {"btnStopReading", 217, 488,  201,  41},
        {"ScaleNote",      426, 488,  495,  41},
        // clang-format on
    },
    16,  // Memo1
    16,  // MemoA1..4
    "MemoA",
    true,  // the applicant can type into the boxes
    {"btnNext", "btnPrevious", "btnFinished", "Memo1", "GroupBox1", "btnReadAloud", "btnStopReading"},
};

// Two minutes, the reminder at one minute, whatever the configuration says;
// the applicant's adjustments when the demo is tried with them.
ScreenSettings demoSettings(int selectedTextColour, int selectedBackColour, const Adjustments& adjustments)
{
    ScreenSettings settings;
    settings.startingMinutes = 2;
    settings.TimerOn = settings.ReminderOn = true;
    settings.ReminderMinutes = 1;
    settings.SelectedTextColour = selectedTextColour;
    settings.SelectedBackColour = selectedBackColour;
    // The adjustments are applied on top of the fixed figures above. The shorter constructor
    // passes an empty Adjustments{}.
    return settings.withAdjustments(adjustments);
}

PaperQuestion demoQuestion(const QString& text, const QStringList& answers, int correct, const QString& picture = {})
{
    PaperQuestion q;
    q.QuestionText = text;
    q.PictureFile = picture;
    // AnswerText is indexed from 1, so answer p comes from list position p-1. The list must hold
    // four answers.
    for (int p = 1; p <= 4; ++p) q.AnswerText[p] = answers.at(p - 1);
    // CorrectAnswer is the 1-based position of the right answer, for example 2 for "Football" in
    // the first question.
    q.CorrectAnswer = correct;
    return q;
}

}  // namespace

// The paper is rebuilt on each call. Only the second question carries a picture, the
// installation's demo picture.
Paper DemoTestForm::DemoPaper()
{
    Paper paper;
    paper.questions = {
        demoQuestion("In which sport would you normally find a goalkeeper ?",
                     {"Rugby", "Football", "Tennis", "Cricket"}, 2),
        demoQuestion("Which method of transport is shown in this traffic sign ?",
                     {"Hovercraft", "Airplane", "Glider", "Helicopter"}, 4, InstallationFiles::DemoPicture),
        demoQuestion("What is the capital of France ?", {"London", "Sydney", "Paris", "Madrid"}, 3),
    };
    return paper;
}

DemoTestForm::DemoTestForm(int selectedTextColour, int selectedBackColour, QWidget* parent)
    : DemoTestForm(selectedTextColour, selectedBackColour, Adjustments{}, parent)
{
}

// DemoPaper and demoSettings run in the initialiser list because the TestScreen base takes both
// when it is built.
DemoTestForm::DemoTestForm(int selectedTextColour, int selectedBackColour, const Adjustments& adjustments,
                           QWidget* parent)
    : TestScreen(Layout, DemoPaper(), demoSettings(selectedTextColour, selectedBackColour, adjustments), parent),
      SingleInstance(this)
{
    setWindowTitle("Demo Test Form");
    // Keeps the base's answer text widgets under the names the layout uses. Each click handler
    // forwards its box number to answerTextClick.
    MemoA1 = answerText(1);
    MemoA2 = answerText(2);
    MemoA3 = answerText(3);
    MemoA4 = answerText(4);
    connectAnswerText(1, [this] { MemoA1Click(); });
    connectAnswerText(2, [this] { MemoA2Click(); });
    connectAnswerText(3, [this] { MemoA3Click(); });
    connectAnswerText(4, [this] { MemoA4Click(); });
}

void DemoTestForm::MemoA1Click() { answerTextClick(1); }
void DemoTestForm::MemoA2Click() { answerTextClick(2); }
void DemoTestForm::MemoA3Click() { answerTextClick(3); }
void DemoTestForm::MemoA4Click() { answerTextClick(4); }

QString DemoTestForm::questionLine() const
{
    // The total of 3 is written in to match DemoPaper. On question 2 the line reads "Question 2/3
    // : Which method of transport is shown in this traffic sign ?".
    return "Question " + QString::number(CurrentQuestion) + "/3 : " + paper().question(CurrentQuestion).QuestionText;
}

QString DemoTestForm::applicantCaption() const
{
    // The applicant of the test registered last, if any since start-up.
    const db::Table* tests = dmDriver ? dmDriver->TestFile : nullptr;
    QString name;
    // The cursor must be active and on a row before any field is read. Otherwise the name stays
    // empty and the fallback title is used.
    if (tests && tests->active() && tests->hasCurrentRow())
        name = tests->fieldByName(field::tests::FORENAME)->asString() + " " +
               tests->fieldByName(field::tests::SURNAME)->asString();
    // When both fields are empty, the name is a single blank, which trims to nothing and also
    // gives the fallback.
    return name.trimmed().isEmpty() ? QString("Demo Test Form") : name;
}

// The picture lies in the directory the program started in, whatever the
// working directory has become since.
QString DemoTestForm::picturePath(const QString& pictureFile) const
{
    return QDir(StartDirectory).filePath(pictureFile);
}

void DemoTestForm::MarkTest()
{
    int score = 0;
    for (const PaperQuestion& q : paper().questions)
        if (q.isCorrect()) ++score;
    // Passing needs all three answers right. A score of 2 gives "You have scored 2 out of 3 and
    // have failed the test".
    const QString outcome = score >= 3 ? " and passed the test" : " and have failed the test";
    ui::Messages::information("You have scored " + QString::number(score) + " out of " + QString::number(3) + outcome);
    // closeAfterMarking runs only once the information call has returned.
    closeAfterMarking();
}

void ShowDemoTest(QWidget* /*opener: the demo stands on a backdrop of its own*/, const Adjustments& adjustments)
{
    // Unlike applicantCaption, this dereferences dmDriver without a check, so the data module must
    // already exist.
    db::Table& config = *dmDriver->KnowledgeConfigFile;
    config.open();
    const auto closeAfterReading = qScopeGuard([&] { config.close(); });
    // Only the two colour positions come from the configuration. The timer and reminder figures
    // are the fixed ones of demoSettings.
    const int text = config.fieldByName(field::config::F_COLOUR)->asInteger();
    const int back = config.fieldByName(field::config::B_COLOUR)->asInteger();
    config.close();
    // Builds the form from the two positions and the adjustments, which selects the constructor
    // that takes Adjustments.
    ExecOnBackdrop<DemoTestForm>(text, back, adjustments);
}
