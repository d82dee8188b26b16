#include "platform/ui/FormKit.h"

#include "platform/ui/DBControls.h"
#include "platform/ui/Messages.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <exception>

namespace ui {

namespace {

// Handlers run from Qt's own event and signal code: an error they raise is
// shown in the standard error box here, so that Qt never sees an exception.
void runGuarded(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const std::exception& e) {
        Messages::error(QString::fromUtf8(e.what()));
    }
}

const char* const WindowFormProperty = "windowToAssistiveTools";

// Qt asks the factory installed last first, so a form of the system takes the
// window role before Qt's own interface for its class is made; a window's
// accessible name is its caption.
QAccessibleInterface* windowFormInterface(const QString&, QObject* object)
{
    if (!object || !object->isWidgetType() || !object->property(WindowFormProperty).toBool()) return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
}

class ShowWatcher : public QObject {
public:
    ShowWatcher(QWidget* form, std::function<void()> handler) : QObject(form), m_handler(std::move(handler))
    {
        form->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show && !event->spontaneous() && !m_ran) {
            m_ran = true;
            runGuarded(m_handler);
        }
        return false;
    }

private:
    std::function<void()> m_handler;
    bool m_ran = false;
};

class CloseWatcher : public QObject {
public:
    CloseWatcher(QWidget* form, std::function<void()> handler) : QObject(form), m_handler(std::move(handler))
    {
        if (auto* dialog = qobject_cast<QDialog*>(form))
            connect(dialog, &QDialog::finished, this, [this] { runGuarded(m_handler); });
        else
            form->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Close) runGuarded(m_handler);
        return false;
    }

private:
    std::function<void()> m_handler;
};

// No button of the form looks like the default one, since Enter presses none
// but the button with the focus: the dialog would otherwise draw its first
// button as the default (OK beside a password box) while Enter does nothing.
void dropDefaultLook(QWidget* form)
{
    for (QPushButton* button : form->findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
}

class EnterFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Buttons added after the form was built are covered too: the dialog
        // chooses its default while it is shown, after this.
        if (event->type() == QEvent::Show) {
            dropDefaultLook(static_cast<QWidget*>(watched));
            return false;
        }
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
        // The button with the focus takes Enter (without the default look a
        // button passes it on to the form); anything else presses none.
        auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
        if (focused && focused->isEnabled() && focused->window() == watched) focused->click();
        return true;
    }
};

}  // namespace

namespace FormKit {

void onShow(QWidget* form, std::function<void()> formShow)
{
    showAsWindow(form);
    new ShowWatcher(form, std::move(formShow));
}

void showAsWindow(QWidget* form)
{
    static const bool installed = (QAccessible::installFactory(windowFormInterface), true);
    Q_UNUSED(installed);
    form->setProperty(WindowFormProperty, true);
    // An interface made before this (an assistive tool that heard of the form
    // while it was being built) is dropped, so that the next one is the window's.
    QAccessibleInterface* current = QAccessible::queryAccessibleInterface(form);
    if (current && current->role() != QAccessible::Window)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(current));
}

void onClose(QWidget* form, std::function<void()> formClose) { new CloseWatcher(form, std::move(formClose)); }

void enterPressesFocusedButtonOnly(QDialog* form)
{
    dropDefaultLook(form);
    form->installEventFilter(new EnterFilter(form));
}

void centreOnScreen(QWidget* form)
{
    const QScreen* screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    QRect frame = form->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    form->move(frame.topLeft());
}

QString spokenCaption(const QString& caption)
{
    QString spoken;
    for (int i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == '&') {
            if (i + 1 < caption.size() && caption.at(i + 1) == '&') spoken += '&';
            ++i;
            if (i >= caption.size()) break;
            if (caption.at(i) == '&') continue;
        }
        spoken += caption.at(i);
    }
    return spoken.trimmed();
}

QPushButton* makeButton(const QString& caption, const QString& objectName, QWidget* parent,
                        const QString& accessibleName)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(objectName);
    // Without a name of its own a button is read by its caption, whatever the
    // caption becomes ("Start Test" or "Update").
    if (!accessibleName.isEmpty()) b->setAccessibleName(accessibleName);
    return b;
}

QLabel* buddyLabel(const QString& caption, QWidget* buddy, QWidget* parent, const QString& objectName)
{
    auto* label = new QLabel(caption, parent);
    if (!objectName.isEmpty()) label->setObjectName(objectName);
    tieLabel(label, buddy);
    return label;
}

void tieLabel(QLabel* label, QWidget* buddy)
{
    label->setBuddy(buddy);
    const QString caption = spokenCaption(label->text());
    // A screen reader reads a box by the label tied to it: where the box's
    // name says more than the label shows ("(2)" for "Wrong Answer (2)"),
    // the label says it too.
    if (buddy->accessibleName().isEmpty())
        buddy->setAccessibleName(caption);
    else if (buddy->accessibleName() != caption)
        label->setAccessibleName(buddy->accessibleName());
}

void setTabChain(const QList<QWidget*>& widgets)
{
    QList<QWidget*> chain;
    for (QWidget* w : widgets) {
        if (auto* group = qobject_cast<RadioGroup*>(w)) {
            for (int i = 0; i < group->count(); ++i) chain << group->button(i);
        } else {
            chain << w;
        }
    }
    for (int i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain.at(i - 1), chain.at(i));
}

}  // namespace FormKit

}  // namespace ui
