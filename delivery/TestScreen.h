#pragma once
// The screen on which a test is taken: one question at a time with its four
// answers, moving between the questions, the finishing confirmation and the
// countdown with its reminder. The test form and the demo are two layouts of
// this one screen; each brings its places, its paper and its own marking.
#include "data/Adjustments.h"
#include "delivery/Countdown.h"
#include "delivery/QuestionDraw.h"
#include "platform/ui/Backdrop.h"
#include "platform/ui/FormKit.h"

#include <QColor>
#include <QDialog>
#include <QList>
#include <QPoint>
#include <QSize>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;
namespace ui {
class SpeechEngine;
}  // namespace ui

// A control's place in pixels, inside the group box relative to it. A width
// of 0 lets the control take the size of its text.
struct ControlPlace {
    const char* name;
    int left, top, width, height;
};

struct ScreenLayout {
    const char* objectName;
    QPoint position;  // of the window
    QSize clientSize;
    QList<ControlPlace> places;  // every control but the timer
    int questionFontPx;          // Memo1
    int answerFontPx;            // the answer text boxes
    const char* answerTextName;  // the answer text boxes are this name + 1..4
    bool editableTexts;          // the question and answer boxes take typing (the demo)
    QStringList tabOrder;        // object names; GroupBox1 stands for its boxes, then its text boxes
};

// How a test runs, from the configuration or fixed by the demo.
struct ScreenSettings {
    int startingMinutes = 0;
    bool TimerOn = false;
    bool ReminderOn = false;
    int ReminderMinutes = 0;
    int SelectedTextColour = 0;  // ColourTable positions
    int SelectedBackColour = 0;
    // The applicant's reasonable adjustments; applied by withAdjustments.
    Adjustments adjustments;
    int reminderSeconds = -1;  // with extra time: the reminder, the same share before the end
    // Whether the question at a paper position may be read aloud (its
    // category's switch); empty: every question.
    std::function<bool(int position)> mayReadAloud;

    // These settings with the adjustments applied: the extra time (and the
    // reminder moved with it), the applicant's colours.
    ScreenSettings withAdjustments(const Adjustments& a) const;
};

class TestScreen : public QDialog {
    Q_OBJECT
public:
    QPlainTextEdit* Memo1;
    QGroupBox* GroupBox1;
    QCheckBox* cbAnswer1;
    QCheckBox* cbAnswer2;
    QCheckBox* cbAnswer3;
    QCheckBox* cbAnswer4;
    QLabel* Image1;
    QLabel* Label1;
    QPushButton* btnNext;
    QPushButton* btnPrevious;
    QPushButton* btnFinished;
    QTimer* Timer1;
    // Only with the adjustment "questions read aloud".
    QPushButton* btnReadAloud;
    QPushButton* btnStopReading;
    // Only when the screen had no room for the larger text asked for.
    QLabel* ScaleNote;

    ~TestScreen() override;

    const Paper& paper() const { return m_paper; }
    int CurrentQuestion = 1;
    int MinutesLeft = 0;
    int SecondsLeft = 0;
    bool Flashing = false;
    bool FlashPhase = true;

    // The answer controls of position p, 1..4.
    QCheckBox* answerBox(int p) const { return m_boxes.at(p); }
    QPlainTextEdit* answerText(int p) const { return m_texts.at(p); }

    void FormShow();
    void btnNextClick();
    void btnPreviousClick();
    void btnFinishedClick();
    void cbAnswer1Click();
    void cbAnswer2Click();
    void cbAnswer3Click();
    void cbAnswer4Click();
    void Timer1Timer();

    void ShowQuestion();
    void ShowTimeLeft();
    void RecordTicked();
    // Reads the question on show, then each answer with its number (F5).
    void btnReadAloudClick();
    void btnStopReadingClick();

    // How much larger than the described places the form is drawn: the
    // larger text asked for, limited by the screen; 1 without it.
    double scale() const { return m_scale; }
    // The text read aloud for the question on show.
    QString spokenQuestion() const;

    // Marks the test and closes the form. Called once the countdown has
    // stopped and the answer on show is recorded; "Finished" calls it again
    // when an earlier call left the form open.
    virtual void MarkTest() = 0;

protected:
    TestScreen(const ScreenLayout& layout, Paper paper, const ScreenSettings& settings, QWidget* parent);

    // Connects a click in text box p (and Space or Enter in a read-only one)
    // to the layout's named handler, which applies answerTextClick(p).
    void connectAnswerText(int p, std::function<void()> handler);
    // The selection rule for text box p.
    void answerTextClick(int p);
    // The question line above the answers.
    virtual QString questionLine() const = 0;
    // The caption on opening.
    virtual QString applicantCaption() const = 0;
    // Where the picture of a question is read from.
    virtual QString picturePath(const QString& pictureFile) const { return pictureFile; }

    // True once the test has gone to its marking: the answers can no longer change.
    bool marked() const { return m_marked; }
    // Closes the form after its marking; the only way it closes.
    void closeAfterMarking();

    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void placeControls(const ScreenLayout& layout);
    void readQuestionOut();
    void announceTimeLeft();
    void answerBoxClick(int p);
    void setAnswerLook(int p, bool selected);
    QColor selectedText() const;
    QColor selectedBack() const;
    void showPicture(const QString& pictureFile);
    void goToMarking();
    void setLabelColour(const QColor& colour);
    int px(int pixels) const;
    void showSpeechState();
    void speechFailed();

    Paper m_paper;
    ScreenSettings m_settings;
    Countdown m_countdown;
    std::array<QCheckBox*, 5> m_boxes{};       // [1]..[4]
    std::array<QPlainTextEdit*, 5> m_texts{};  // [1]..[4]
    bool m_editableTexts = false;
    bool m_marked = false;
    bool m_mayClose = false;
    bool m_lastMinuteAnnounced = false;
    bool m_opening = false;  // the opening is putting the first question on show
    QString m_pictureError;  // of the first question, told once the opening is done
    double m_scale = 1;
    int m_askedPercent = 100;  // the larger text asked for
    std::unique_ptr<ui::SpeechEngine> m_speech;
    bool m_speechFailed = false;
};

// The scale at which a form of `clientSize` is drawn for text at `percent`:
// never past `screen` (less the backdrop's caption), never below 1.
double FittingScale(int percent, const QSize& clientSize, const QSize& screen);

// Shows a test screen modally on a backdrop that hides the rest of the
// program until the screen has closed (see Backdrop).
template <class Screen, class... Args>
int ExecOnBackdrop(Args&&... args)
{
    ui::Backdrop backdrop;
    return ui::FormKit::execSingle<Screen>(std::forward<Args>(args)..., &backdrop);
}

// Black, as the unselected answer's text and as the test for a selected one.
inline const QColor AnswerBlack(0, 0, 0);
