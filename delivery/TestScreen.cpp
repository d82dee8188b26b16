#include "delivery/TestScreen.h"

#include "data/PictureDescriptions.h"
#include "data/SharedValues.h"
#include "platform/ui/Announcer.h"
#include "platform/ui/Backdrop.h"
#include "platform/ui/FocusMark.h"
#include "platform/ui/FormKit.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ScreenArea.h"
#include "platform/ui/Speech.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QGroupBox>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QTimer>
#include <cmath>
#include <functional>

namespace {

QFont arial(int pixels)
{
    QFont font("Arial");
    font.setPixelSize(pixels);
    return font;
}

// A click in an answer's text box; for a read-only box also Space or Enter,
// so that the test can be taken with the keyboard alone. After a key the
// focus moves to the answer's check box, which a screen reader then reads
// with its state: chosen or not.
class AnswerTextClicks : public QObject {
public:
    AnswerTextClicks(QPlainTextEdit* box, bool keys, std::function<void()> click, QWidget* keyedFocus)
        : QObject(box), m_box(box), m_click(std::move(click)), m_keyedFocus(keyedFocus)
    {
        box->viewport()->installEventFilter(this);
        if (keys) box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_box->viewport() && event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            m_click();
            return false;
        }
        if (watched == m_box && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_click();
                m_keyedFocus->setFocus(Qt::TabFocusReason);
                return true;
            }
        }
        return false;
    }

private:
    QPlainTextEdit* m_box;
    std::function<void()> m_click;
    QWidget* m_keyedFocus;
};

QPlainTextEdit* makeTextBox(QWidget* parent, const QString& name, bool editable)
{
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(!editable);
    if (!editable) {
        // Read-only, but still reached by Tab and read out by a screen reader.
        box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        box->setFocusPolicy(Qt::StrongFocus);
    }
    box->setTabChangesFocus(true);
    return box;
}

void setTextColour(QWidget* box, const QColor& colour)
{
    QPalette palette = box->palette();
    palette.setColor(QPalette::Text, colour);
    box->setPalette(palette);
}

void setBackColour(QWidget* box, const QColor& colour)
{
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, colour);
    box->setPalette(palette);
}

// The reminder's red, dark enough to stand out 4.5 to 1 on the button face
// (the pure red of the old screen reached 3.7 to 1).
const QColor ReminderRed(192, 0, 0);

QString minutesLeftText(int minutes) { return QString("%1 minute%2").arg(minutes).arg(minutes == 1 ? "" : "s"); }

// The system's background of a text box: the look of an answer not selected.
QColor windowColour() { return QApplication::palette().color(QPalette::Base); }

// The room the backdrop keeps above a form for its caption.
constexpr int CaptionAllowancePx = 40;

const QString ReadAloudCaption = QStringLiteral("Read aloud (F5)");
const QString NotReadCaption = QStringLiteral("Not read aloud");
const QString UnavailableCaption = QStringLiteral("Speech unavailable");

bool isSpeechButton(const char* name)
{
    return QLatin1String(name) == QLatin1String("btnReadAloud") ||
           QLatin1String(name) == QLatin1String("btnStopReading");
}

// The described client area, grown below where a layout has no room for the
// controls an adjustment adds (the speech buttons, the note on the scale).
QSize neededClient(const ScreenLayout& layout, const Adjustments& a)
{
    QSize client = layout.clientSize;
    for (const ControlPlace& place : layout.places) {
        const bool shown = isSpeechButton(place.name)
                               ? a.readAloud
                               : QLatin1String(place.name) == QLatin1String("ScaleNote") && a.textPercent > 100;
        if (shown) client.setHeight(std::max(client.height(), place.top + place.height + 8));
    }
    return client;
}

}  // namespace

double FittingScale(int percent, const QSize& clientSize, const QSize& screen)
{
    const double asked = percent / 100.0;
    if (asked <= 1 || clientSize.isEmpty() || screen.isEmpty()) return 1;
    const double room = std::min(double(screen.width()) / clientSize.width(),
                                 double(screen.height() - CaptionAllowancePx) / clientSize.height());
    if (asked <= room) return asked;
    // Down to the next whole 5 % that fits, so that the form says a plain figure.
    return std::max(1.0, std::floor(room * 20) / 20);
}

ScreenSettings ScreenSettings::withAdjustments(const Adjustments& a) const
{
    ScreenSettings s = *this;
    s.adjustments = a;
    s.startingMinutes = a.minutesFor(startingMinutes);
    s.reminderSeconds = a.reminderSecondsFor(startingMinutes, ReminderMinutes);
    if (a.hasColours()) {
        s.SelectedTextColour = a.textColour;
        s.SelectedBackColour = a.backColour;
    }
    return s;
}

TestScreen::TestScreen(const ScreenLayout& layout, Paper paper, const ScreenSettings& settings, QWidget* parent)
    : QDialog(parent), m_paper(std::move(paper)), m_settings(settings), m_editableTexts(layout.editableTexts),
      m_scale(FittingScale(settings.adjustments.textPercent, neededClient(layout, settings.adjustments),
                           ui::ScreenArea::available())),
      m_askedPercent(settings.adjustments.textPercent)
{
    setObjectName(layout.objectName);
    setAttribute(Qt::WA_DeleteOnClose);
    // No frame at all: a window manager offers minimise, maximise, shade and
    // close on any frame, whatever the hints ask. The caption stands on the
    // backdrop above the form.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFont(arial(px(13)));
    QPalette face = palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    setPalette(face);

    Memo1 = makeTextBox(this, "Memo1", layout.editableTexts);
    Memo1->setAccessibleName("Question");
    GroupBox1 = new QGroupBox(" Your answer (click anywhere in the answer box) ", this);
    GroupBox1->setObjectName("GroupBox1");
    GroupBox1->setAccessibleName("Your answer");
    for (int p = 1; p <= 4; ++p) {
        m_boxes[p] = new QCheckBox(GroupBox1);
        m_boxes[p]->setObjectName(QString("cbAnswer%1").arg(p));
        m_texts[p] = makeTextBox(GroupBox1, QString("%1%2").arg(layout.answerTextName).arg(p), layout.editableTexts);
        m_texts[p]->setVerticalScrollBarPolicy(layout.editableTexts ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
        m_texts[p]->setFont(arial(px(layout.answerFontPx)));
    }
    if (m_scale > 1) {
        // The tick box itself grows with its place, as a larger text needs it to.
        const int indicator = px(style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, m_boxes[1]));
        for (int p = 1; p <= 4; ++p)
            m_boxes[p]->setStyleSheet(
                QString("QCheckBox::indicator { width: %1px; height: %1px; }").arg(indicator));
    }
    cbAnswer1 = m_boxes[1];
    cbAnswer2 = m_boxes[2];
    cbAnswer3 = m_boxes[3];
    cbAnswer4 = m_boxes[4];
    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setAccessibleName("Picture of the question");
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);  // at its own size, cut off at the frame
    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Label1->setAccessibleDescription("Time left for the test");
    btnNext = ui::FormKit::makeButton("Next Question >>", "btnNext", this, "Next question");
    btnPrevious = ui::FormKit::makeButton("<< Previous Question", "btnPrevious", this, "Previous question");
    btnFinished = ui::FormKit::makeButton("Finished", "btnFinished", this);
    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(1000);
    Timer1->setTimerType(Qt::PreciseTimer);
    btnReadAloud = ui::FormKit::makeButton(ReadAloudCaption, "btnReadAloud", this, "Read aloud");
    btnReadAloud->setAccessibleDescription("Reads the question and its answers aloud; the key F5 does the same");
    btnStopReading = ui::FormKit::makeButton("Stop", "btnStopReading", this, "Stop reading aloud");
    ScaleNote = new QLabel(this);
    ScaleNote->setObjectName("ScaleNote");
    ScaleNote->setWordWrap(true);
    ScaleNote->hide();

    Memo1->setFont(arial(px(layout.questionFontPx)));
    GroupBox1->setFont(arial(px(16)));
    Label1->setFont(arial(px(16)));
    ScaleNote->setFont(arial(px(13)));
    for (QPushButton* b : {btnNext, btnPrevious, btnFinished, btnReadAloud, btnStopReading}) b->setFont(arial(px(19)));
    placeControls(layout);
    // Enter in a box must not press a button the applicant did not choose;
    // no button looks like the default either, which would pass for focus.
    ui::FormKit::enterPressesFocusedButtonOnly(this);
    for (QPushButton* b : {btnNext, btnPrevious, btnFinished, btnReadAloud, btnStopReading}) b->setAutoDefault(false);
    // A clear mark round the focused answer, its box or its text.
    QList<QWidget*> answers;
    for (int p = 1; p <= 4; ++p) answers << m_boxes[p] << m_texts[p];
    new ui::FocusMark(GroupBox1, answers);

    connect(btnNext, &QPushButton::clicked, this, &TestScreen::btnNextClick);
    connect(btnPrevious, &QPushButton::clicked, this, &TestScreen::btnPreviousClick);
    connect(btnFinished, &QPushButton::clicked, this, &TestScreen::btnFinishedClick);
    // The rule runs whenever the tick changes, also when the form changes it.
    connect(cbAnswer1, &QCheckBox::toggled, this, &TestScreen::cbAnswer1Click);
    connect(cbAnswer2, &QCheckBox::toggled, this, &TestScreen::cbAnswer2Click);
    connect(cbAnswer3, &QCheckBox::toggled, this, &TestScreen::cbAnswer3Click);
    connect(cbAnswer4, &QCheckBox::toggled, this, &TestScreen::cbAnswer4Click);
    connect(Timer1, &QTimer::timeout, this, &TestScreen::Timer1Timer);
    connect(btnReadAloud, &QPushButton::clicked, this, &TestScreen::btnReadAloudClick);
    connect(btnStopReading, &QPushButton::clicked, this, &TestScreen::btnStopReadingClick);
    if (m_settings.adjustments.readAloud)
        connect(new QShortcut(QKeySequence(Qt::Key_F5), this), &QShortcut::activated, this,
                &TestScreen::btnReadAloudClick);
    ui::FormKit::onShow(this, [this] { FormShow(); });
    // One key tells the time left to a screen reader, wherever the focus is.
    connect(new QShortcut(QKeySequence(Qt::Key_F2), this), &QShortcut::activated, this,
            &TestScreen::announceTimeLeft);
    if (ui::Backdrop* backdrop = ui::Backdrop::of(this)) backdrop->hold(this);
}

TestScreen::~TestScreen() = default;

int TestScreen::px(int pixels) const { return int(std::lround(pixels * m_scale)); }

void TestScreen::placeControls(const ScreenLayout& layout)
{
    const bool reading = m_settings.adjustments.readAloud;
    const QSize client = neededClient(layout, m_settings.adjustments);
    for (const ControlPlace& place : layout.places) {
        auto* control = findChild<QWidget*>(place.name);
        if (!control) continue;
        if (place.width > 0) {
            control->setGeometry(px(place.left), px(place.top), px(place.width), px(place.height));
        } else {
            control->move(px(place.left), px(place.top));
            control->adjustSize();
        }
    }
    btnReadAloud->setVisible(reading);
    btnStopReading->setVisible(reading);
    if (m_askedPercent > 100 && std::lround(m_scale * 100) < m_askedPercent) {
        ScaleNote->setText(QString("The text is shown at %1 %: the screen has no room for %2 %.")
                               .arg(std::lround(m_scale * 100))
                               .arg(m_askedPercent));
        ScaleNote->show();
    }
    const QSize size(px(client.width()), px(client.height()));
    resize(size);
    if (m_scale > 1) {
        // Larger than described: centred on the screen (a backdrop centres it too).
        const QSize screen = ui::ScreenArea::available();
        move(std::max(0, (screen.width() - size.width()) / 2), std::max(0, (screen.height() - size.height()) / 2));
    } else {
        move(layout.position);
    }
    QList<QWidget*> chain;
    for (const QString& name : layout.tabOrder) {
        if (name == "GroupBox1") {
            for (int p = 1; p <= 4; ++p) chain << m_boxes[p];
            for (int p = 1; p <= 4; ++p) chain << m_texts[p];
        } else if (auto* control = findChild<QWidget*>(name)) {
            chain << control;
        }
    }
    ui::FormKit::setTabChain(chain);
}

void TestScreen::FormShow()
{
    setWindowTitle(applicantCaption());
    Flashing = false;
    FlashPhase = true;
    CurrentQuestion = 1;
    m_opening = true;
    ShowQuestion();
    m_opening = false;
    if (m_settings.adjustments.readAloud) {
        m_speech = ui::Speech::make();
        connect(m_speech.get(), &ui::SpeechEngine::failed, this, &TestScreen::speechFailed);
        connect(m_speech.get(), &ui::SpeechEngine::speakingChanged, this, &TestScreen::showSpeechState);
        if (!m_speech->ready()) speechFailed();
        showSpeechState();
    }
    if (m_settings.TimerOn) {
        if (m_settings.reminderSeconds >= 0)
            m_countdown.startSeconds(m_settings.startingMinutes * 60, m_settings.ReminderOn,
                                     m_settings.reminderSeconds);
        else
            m_countdown.start(m_settings.startingMinutes, m_settings.ReminderOn, m_settings.ReminderMinutes);
        MinutesLeft = m_countdown.MinutesLeft();
        SecondsLeft = m_countdown.SecondsLeft();
        Timer1->start();
        ShowTimeLeft();
    } else {
        Label1->hide();  // no time limit
    }
    // The first question is read out as the test opens, as each next one is;
    // Tab leads on from it in the keyboard order.
    Memo1->setFocus(Qt::OtherFocusReason);
    if (ScaleNote->isVisible()) ui::Announcer::announce(this, ScaleNote->text());
    // A picture that could not be shown is told once the test is under way.
    if (!m_pictureError.isEmpty())
        QTimer::singleShot(0, this, [this, text = std::exchange(m_pictureError, {})] {
            if (!m_marked) ui::Messages::error(text);
        });
}

// ---- Moving between the questions --------------------------------------------

void TestScreen::btnNextClick()
{
    if (m_marked || CurrentQuestion >= m_paper.PaperTotal()) return;
    RecordTicked();
    ++CurrentQuestion;
    readQuestionOut();
    ShowQuestion();
}

void TestScreen::btnPreviousClick()
{
    if (m_marked || CurrentQuestion <= 1) return;
    RecordTicked();
    --CurrentQuestion;
    readQuestionOut();
    ShowQuestion();
}

// The question box takes the focus as the next question is put in it, so
// that a screen reader reads the new question (and whether it has a
// picture) at once; from it Tab leads to the answers. No button keeps a
// focus that a second key press would act on. (The focus moves first: a
// screen reader that sees the text change in a box that has the focus
// already takes it as no news.)
void TestScreen::readQuestionOut() { Memo1->setFocus(Qt::OtherFocusReason); }

void TestScreen::RecordTicked()
{
    if (m_marked || m_paper.PaperTotal() == 0) return;
    int chosen = 0;
    for (int p = 4; p >= 1; --p)
        if (answerBox(p)->isChecked()) chosen = p;
    m_paper.question(CurrentQuestion).ChosenAnswer = chosen;
}

void TestScreen::ShowQuestion()
{
    if (m_paper.PaperTotal() == 0) return;
    const PaperQuestion& q = m_paper.question(CurrentQuestion);
    Memo1->setPlainText(questionLine());
    btnNext->setEnabled(CurrentQuestion != m_paper.PaperTotal());
    btnPrevious->setEnabled(CurrentQuestion != 1);
    for (int p = 1; p <= 4; ++p) answerBox(p)->setChecked(false);
    for (int p = 1; p <= 4; ++p) setTextColour(answerText(p), AnswerBlack);
    for (int p = 1; p <= 4; ++p) {
        answerText(p)->setPlainText(q.AnswerText[p]);
        const QString spoken = QString("Answer %1: %2").arg(p).arg(q.AnswerText[p]);
        answerBox(p)->setAccessibleName(spoken);
        answerText(p)->setAccessibleName(spoken);
    }
    const int k = q.ChosenAnswer;
    if (k >= 1 && k <= 4) {
        answerBox(k)->setChecked(true);
        setTextColour(answerText(k), selectedText());
    }
    if (m_speech) {
        m_speech->stop();  // never the question left behind
        showSpeechState();
    }
    // What a screen reader says of the picture, with the question.
    QString picture;
    if (!q.PictureFile.isEmpty()) {
        picture = PictureDescriptions::read(picturePath(q.PictureFile));
        if (picture.isEmpty()) picture = "sign picture, no description";
    }
    Memo1->setAccessibleDescription(picture.isEmpty() ? QString() : "This question has a picture: " + picture);
    Image1->setAccessibleDescription(picture);
    // Last, so that the question and its answers are on show whatever the picture does.
    showPicture(q.PictureFile);
}

void TestScreen::showPicture(const QString& pictureFile)
{
    if (pictureFile.isEmpty()) {
        Image1->hide();
        return;
    }
    Image1->show();
    const QString path = picturePath(pictureFile);
    QImageReader reader(path);  // the format by the file's extension first
    const QImage image = reader.read();
    if (image.isNull()) {
        // Never leave another question's picture beside this one.
        Image1->clear();
        // No file name: a sign's file name can give its answer away. Staff
        // see the full path in the question bank.
        const QString text = "The picture of this question cannot be shown: " + reader.errorString();
        if (m_opening)
            m_pictureError = text;
        else
            ui::Messages::error(text);
        return;
    }
    Image1->setPixmap(QPixmap::fromImage(image));
}

// ---- Selecting an answer -------------------------------------------------------

void TestScreen::cbAnswer1Click() { answerBoxClick(1); }
void TestScreen::cbAnswer2Click() { answerBoxClick(2); }
void TestScreen::cbAnswer3Click() { answerBoxClick(3); }
void TestScreen::cbAnswer4Click() { answerBoxClick(4); }

void TestScreen::answerBoxClick(int p)
{
    if (!answerBox(p)->isChecked()) {
        setAnswerLook(p, false);
        return;
    }
    for (int other = 1; other <= 4; ++other)
        if (other != p) answerBox(other)->setChecked(false);  // each runs its own rule
    for (int q = 1; q <= 4; ++q) setAnswerLook(q, q == p);
}

void TestScreen::connectAnswerText(int p, std::function<void()> handler)
{
    new AnswerTextClicks(answerText(p), !m_editableTexts, std::move(handler), answerBox(p));
}

void TestScreen::answerTextClick(int p)
{
    if (m_marked) return;
    // The colour of its text tells whether the answer shows as selected; with
    // "Black" as the selected text colour a click selects it again.
    if (answerText(p)->palette().color(QPalette::Text) != AnswerBlack) {
        answerBox(p)->setChecked(false);
        setAnswerLook(p, false);
        return;
    }
    answerBox(p)->setChecked(true);
    for (int other = 1; other <= 4; ++other)
        if (other != p) answerBox(other)->setChecked(false);
    for (int q = 1; q <= 4; ++q) setAnswerLook(q, q == p);
}

void TestScreen::setAnswerLook(int p, bool selected)
{
    setTextColour(answerText(p), selected ? selectedText() : AnswerBlack);
    setBackColour(answerText(p), selected ? selectedBack() : windowColour());
}

// A stored position outside the colour list is never looked up: the system's
// own colours of a selection stand in for it.
QColor TestScreen::selectedText() const
{
    const int position = m_settings.SelectedTextColour;
    return IsColourPosition(position) ? ColourTable[position]
                                      : QApplication::palette().color(QPalette::HighlightedText);
}

QColor TestScreen::selectedBack() const
{
    const int position = m_settings.SelectedBackColour;
    return IsColourPosition(position) ? ColourTable[position] : QApplication::palette().color(QPalette::Highlight);
}

// ---- Finishing -----------------------------------------------------------------

void TestScreen::btnFinishedClick()
{
    if (m_marked) {
        MarkTest();  // an earlier marking left the form open: the same marking again
        return;
    }
    RecordTicked();
    QStringList unanswered;
    for (int i = 1; i <= m_paper.PaperTotal(); ++i)
        if (m_paper.question(i).ChosenAnswer <= 0) unanswered << QString::number(i);
    const QString question = unanswered.isEmpty() ? QString("Are you sure you've finished ?")
                                                  : "Question(s) " + unanswered.join(',') +
                                                        " are not answered.  Are you sure you've finished ?";
    const bool yes = ui::Messages::confirm(question);
    // The countdown may have ended the test while the question was open.
    if (!yes || m_marked) return;
    goToMarking();
}

void TestScreen::goToMarking()
{
    Timer1->stop();
    if (m_speech) m_speech->stop();
    btnReadAloud->setEnabled(false);
    btnStopReading->setEnabled(false);
    m_marked = true;
    GroupBox1->setEnabled(false);
    btnNext->setEnabled(false);
    btnPrevious->setEnabled(false);
    btnFinished->setFocus();
    MarkTest();
}

void TestScreen::closeAfterMarking()
{
    m_mayClose = true;
    Timer1->stop();
    accept();
}

void TestScreen::closeEvent(QCloseEvent* event)
{
    // The window system cannot end a test: only its marking closes the form.
    if (!m_mayClose) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TestScreen::reject()
{
    if (m_mayClose) QDialog::reject();  // Esc never ends a test
}

// ---- The countdown -------------------------------------------------------------

void TestScreen::Timer1Timer()
{
    if (m_marked) return;
    const Countdown::Step step = m_countdown.tick();
    if (!step.changed) return;
    MinutesLeft = m_countdown.MinutesLeft();
    SecondsLeft = m_countdown.SecondsLeft();
    ShowTimeLeft();
    if (step.reachesReminder) {
        setLabelColour(ReminderRed);
        Flashing = true;
        ui::Announcer::announce(this, minutesLeftText(MinutesLeft) + " left");
        m_lastMinuteAnnounced = MinutesLeft <= 1;
    }
    if (!m_lastMinuteAnnounced && !step.timeUp && MinutesLeft * 60 + SecondsLeft <= 60) {
        m_lastMinuteAnnounced = true;
        ui::Announcer::announce(this, "1 minute left");
    }
    if (step.timeUp) {
        // A box still open (the finishing question, a picture's error) has
        // lost its point: the test ends now, and nothing of it stays behind.
        ui::Messages::withdrawOpenBoxes();
        RecordTicked();
        goToMarking();
    }
}

void TestScreen::ShowTimeLeft()
{
    Label1->setText(QString("Time Left = %1:%2").arg(MinutesLeft).arg(SecondsLeft, 2, 10, QChar('0')));
    Label1->adjustSize();
    if (!Flashing) return;
    FlashPhase = !FlashPhase;
    setLabelColour(FlashPhase ? ReminderRed : QColor(0, 0, 255));
}

void TestScreen::announceTimeLeft()
{
    if (!m_settings.TimerOn) {
        ui::Announcer::announce(this, "This test has no time limit");
        return;
    }
    ui::Announcer::announce(this, QString("%1 and %2 second%3 left")
                                      .arg(minutesLeftText(MinutesLeft))
                                      .arg(SecondsLeft)
                                      .arg(SecondsLeft == 1 ? "" : "s"));
}

void TestScreen::setLabelColour(const QColor& colour)
{
    QPalette palette = Label1->palette();
    palette.setColor(QPalette::WindowText, colour);
    Label1->setPalette(palette);
}

// ---- Reading aloud ---------------------------------------------------------------

QString TestScreen::spokenQuestion() const
{
    if (m_paper.PaperTotal() == 0) return {};
    const PaperQuestion& q = m_paper.question(CurrentQuestion);
    QStringList parts{
        QString("Question %1 of %2. %3").arg(CurrentQuestion).arg(m_paper.PaperTotal()).arg(q.QuestionText)};
    for (int p = 1; p <= 4; ++p) parts << QString("Answer %1: %2").arg(p).arg(q.AnswerText[p]);
    // A full stop between the items, so that the voice pauses after each.
    for (QString& part : parts)
        if (!part.trimmed().endsWith('.') && !part.trimmed().endsWith('?')) part = part.trimmed() + '.';
    return parts.join(' ');
}

void TestScreen::btnReadAloudClick()
{
    if (!m_settings.adjustments.readAloud || m_marked || !m_speech) return;
    if (m_speechFailed) {
        ui::Announcer::announce(this, "Speech is unavailable. The test goes on without it.");
        return;
    }
    const auto& mayRead = m_settings.mayReadAloud;
    if (mayRead && !mayRead(CurrentQuestion)) {
        ui::Announcer::announce(this, "This question is not read aloud: it tests reading itself.");
        return;
    }
    m_speech->say(spokenQuestion());
    showSpeechState();
}

void TestScreen::btnStopReadingClick()
{
    if (m_speech) m_speech->stop();
    showSpeechState();
}

// The buttons say what reading aloud can do for the question on show.
void TestScreen::showSpeechState()
{
    if (!m_speech) return;
    if (m_speechFailed) {
        btnReadAloud->setText(UnavailableCaption);
        btnReadAloud->setAccessibleName(UnavailableCaption);
        btnReadAloud->setEnabled(false);
        btnStopReading->setEnabled(false);
        return;
    }
    const auto& mayRead = m_settings.mayReadAloud;
    const bool allowed = !mayRead || m_paper.PaperTotal() == 0 || mayRead(CurrentQuestion);
    btnReadAloud->setText(allowed ? ReadAloudCaption : NotReadCaption);
    btnReadAloud->setAccessibleName(allowed ? QString("Read aloud") : NotReadCaption);
    btnReadAloud->setEnabled(allowed && !m_marked);
    btnStopReading->setEnabled(m_speech->speaking());
}

// The test goes on: only the reading stops, and the button says so.
void TestScreen::speechFailed()
{
    const bool first = !m_speechFailed;
    m_speechFailed = true;
    showSpeechState();
    if (first && isVisible()) ui::Announcer::announce(this, "Speech is unavailable. The test goes on without it.");
}
