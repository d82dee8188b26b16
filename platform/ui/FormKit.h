#pragma once
// What every form of the system does alike: it exists at most once, is made
// when first needed and freed when it closes; its set-up runs when the program
// shows it and its clean-up however it closes; its buttons and labels carry
// names for assistive tools; its keyboard order is one list.
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>

class QDialog;
class QLabel;
class QPushButton;
class QWidget;

namespace ui {

// The single-instance convention: one reference per form class, cleared by
// itself when the form is freed.
template <class Form>
class SingleInstance {
public:
    static Form* existing() { return reference().data(); }

protected:
    // The form registers itself when it is made.
    explicit SingleInstance(Form* self) { reference() = self; }

private:
    static QPointer<Form>& reference()
    {
        static QPointer<Form> form;
        return form;
    }
};

namespace FormKit {

// Makes the form if none exists, shows it modally and frees it as soon as it
// has closed, so that nothing finds a closed form waiting for its deletion.
// Returns the dialog's result.
template <class Form, class... Args>
int execSingle(Args&&... args)
{
    Form* form = Form::existing();
    if (!form) form = new Form(std::forward<Args>(args)...);
    const int result = form->exec();
    delete Form::existing();
    return result;
}

// Runs formShow once, when the program first shows the form (not when the
// window system shows it again after it was minimised). Every form of the
// system comes through here, so this also makes it a window to assistive
// tools (see showAsWindow).
void onShow(QWidget* form, std::function<void()> formShow);
// Assistive tools see the form as a window, named by its caption, whatever
// widget class it is built on (a plain widget would be a mere "filler").
void showAsWindow(QWidget* form);
// Runs formClose however the form closes: its buttons, Esc, the window frame.
void onClose(QWidget* form, std::function<void()> formClose);
// Enter presses a button only when that button has the focus: a form whose
// buttons the user must choose deliberately. No button of it is drawn as the
// default one, as none is.
void enterPressesFocusedButtonOnly(QDialog* form);
void centreOnScreen(QWidget* form);

// A button with its described name; assistive tools read accessibleName, or
// the caption as it stands now without its accelerator mark.
QPushButton* makeButton(const QString& caption, const QString& objectName, QWidget* parent,
                        const QString& accessibleName = {});
// A label that names its box: the box takes the label's text as its
// accessible name unless it has one (then the label is read by that name),
// and Alt with the marked letter reaches it.
QLabel* buddyLabel(const QString& caption, QWidget* buddy, QWidget* parent, const QString& objectName = {});
// The same for a label that exists already.
void tieLabel(QLabel* label, QWidget* buddy);
// The caption as read out: the accelerator mark removed, "&&" shown as "&".
QString spokenCaption(const QString& caption);

// The keyboard order of a form, given once as a list; a radio group stands
// for its items in order.
void setTabChain(const QList<QWidget*>& widgets);

}  // namespace FormKit

}  // namespace ui
