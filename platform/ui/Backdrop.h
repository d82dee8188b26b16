#pragma once
// A plain window over the whole screen on which one form stands alone: while
// the backdrop lives, every other window of the program is hidden (an
// applicant taking a test must not see other applicants' records behind it),
// and they come back as they were when it goes.
//
// The form it holds has no frame, so that no window manager offers to
// minimise, maximise, shade or close it; its caption is shown on the backdrop
// above it. Should the window system minimise or hide the form, the
// backdrop or a box over them all the same, they are brought back at once.
#include <QPointer>
#include <QWidget>

class QLabel;

namespace ui {

class Backdrop : public QWidget {
    Q_OBJECT
public:
    Backdrop();
    ~Backdrop() override;

    // Puts the form on the backdrop: without a frame, centred, its caption
    // shown above it. Call once the form has its size.
    void hold(QWidget* form);
    QWidget* heldForm() const { return m_form; }
    QLabel* caption() const { return m_caption; }

    // The backdrop of a form that stands on one, or nullptr.
    static Backdrop* of(const QWidget* form);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Brings back the backdrop, the form and `window` (a box over the form).
    void bringBack(QWidget* window = nullptr);
    void watchWindow(QWidget* widget);
    void placeForm();

    QList<QPointer<QWidget>> m_hidden;  // the program's windows hidden meanwhile, to show again
    QPointer<QWidget> m_activeBefore;
    QPointer<QWidget> m_focusBefore;
    QPointer<QWidget> m_form;
    QLabel* m_caption;
};

}  // namespace ui
