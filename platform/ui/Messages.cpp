/*
 * Shows each message in a modal box over the active window, unless a test handler is set, which
 * then receives the kind and text and gives the answer. While a box is open it is listed, so
 * withdrawOpenBoxes can close them all. When it closes, the focus returns to where it was.
 */
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

namespace ui {

namespace {

Messages::Handler g_handler;
// Boxes live on show's stack; OpenBox removes each from this list before the box itself is
// destroyed.
QList<QPointer<QMessageBox>> g_openBoxes;  // innermost last

// Keeps a box in the list of those on screen while it is open.
class OpenBox {
public:
    explicit OpenBox(QMessageBox* box) : m_box(box) { g_openBoxes.append(box); }
    ~OpenBox() { g_openBoxes.removeAll(m_box); }

private:
    QMessageBox* m_box;
};

const QChar ZeroWidthSpace(0x200B);

// When a box closes, the keyboard focus goes back to the control that had it
// (or to a control of the window beneath), so that a screen reader user is
// never left with no focus at all.
class FocusComesBack {
public:
    // Captured before the box is made, so these are the control and window the user was in.
    FocusComesBack() : m_control(QApplication::focusWidget()), m_window(QApplication::activeWindow()) {}
    ~FocusComesBack()
    {
        if (m_control && m_control->isVisible() && m_control->isEnabled()) {
            m_control->setFocus(Qt::OtherFocusReason);
        } else if (m_window && m_window->isVisible() && !m_window->focusWidget()) {
            m_window->activateWindow();
            // Its first control in the keyboard order.
            QWidget* first = m_window->nextInFocusChain();
            // The focus chain is a ring that comes back to the window, so reaching it again means
            // no control qualified.
            while (first != m_window &&
                   !((first->focusPolicy() & Qt::TabFocus) && first->isVisible() && first->isEnabled()))
                first = first->nextInFocusChain();
            if (first != m_window) first->setFocus(Qt::TabFocusReason);
        }
    }

private:
    QPointer<QWidget> m_control;
    QPointer<QWidget> m_window;
};

bool show(Messages::Kind kind, const QString& text, QMessageBox::StandardButton defaultAnswer = QMessageBox::Yes)
{
    if (g_handler) return g_handler(kind, text);
    // Declared before the box, so its destructor runs after the box is gone and the focus is
    // restored once the box can no longer hold it.
    const FocusComesBack focus;
    QMessageBox box(QApplication::activeWindow());
    const OpenBox open(&box);
    box.setText(Messages::displayed(text));
    // Plain text, so a "<" in a message is shown rather than read as markup.
    box.setTextFormat(Qt::PlainText);
    switch (kind) {
    case Messages::Kind::Error:
        box.setIcon(QMessageBox::Critical);
        box.setWindowTitle("Error");
        break;
    case Messages::Kind::Information:
        box.setIcon(QMessageBox::Information);
        box.setWindowTitle("Information");
        break;
    case Messages::Kind::Confirmation:
        box.setIcon(QMessageBox::Question);
        box.setWindowTitle("Confirm");
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(defaultAnswer);
        box.setEscapeButton(QMessageBox::No);
        // Escape and No both give false; the default button decides what Enter answers.
        return box.exec() == QMessageBox::Yes;
    case Messages::Kind::Plain: box.setWindowTitle("Corvane Knowledge System"); break;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    // A test handler's answer for these kinds is passed back as well, though callers ignore it.
    return true;
}

}  // namespace

void Messages::setHandler(Handler handler) { g_handler = std::move(handler); }
void Messages::clearHandler() { g_handler = nullptr; }
void Messages::error(const QString& text) { show(Kind::Error, text); }
void Messages::information(const QString& text) { show(Kind::Information, text); }
bool Messages::confirm(const QString& text) { return show(Kind::Confirmation, text); }
bool Messages::confirmIrreversible(const QString& text) { return show(Kind::Confirmation, text, QMessageBox::No); }
void Messages::plain(const QString& text) { show(Kind::Plain, text); }

QString Messages::displayed(const QString& text)
{
    QString shown = text;
    shown.replace("\r\n", "\n");
    shown.replace('\r', '\n');
    for (qsizetype i = shown.size() - 2; i >= 0; --i)
        if (shown.at(i) == ',' && !shown.at(i + 1).isSpace()) shown.insert(i + 1, ZeroWidthSpace);
    return shown;
}

void Messages::withdrawOpenBoxes()
{
    // Innermost box first; done with No makes a confirmation's exec return No, so confirm returns
    // false.
    for (qsizetype i = g_openBoxes.size() - 1; i >= 0; --i)
        if (QMessageBox* box = g_openBoxes.at(i))
            box->done(box->standardButtons().testFlag(QMessageBox::No) ? QMessageBox::No : QMessageBox::Ok);
}

}  // namespace ui
