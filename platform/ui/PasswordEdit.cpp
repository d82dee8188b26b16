#include "platform/ui/PasswordEdit.h"

#include "platform/db/Characters.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>

namespace ui {

namespace {

const QChar Star('*');

bool printable(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) return false;
    return !text.isEmpty();
}

// Where the box stood before a key did its part on the stars.
struct Before {
    qsizetype length;
    int cursor;
    int selectionStart;
    qsizetype selectionLength;
};

}  // namespace

PasswordEdit::PasswordEdit(QWidget* parent) : QLineEdit(parent)
{
    setEchoMode(QLineEdit::Password);
    setStyleSheet("lineedit-password-character: 42");  // "*"
    // Nothing reaches the box but through the keys handled here.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setAcceptDrops(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    // The box emptied by the form (a refused password): the password goes too.
    connect(this, &QLineEdit::textChanged, this, [this](const QString& stars) {
        if (stars.isEmpty()) m_secret.clear();
    });
}

void PasswordEdit::setSecret(const QString& text)
{
    clear();
    typeIn(text);
}

void PasswordEdit::typeIn(const QString& text)
{
    const QString added = text.toUpper();
    const int start = hasSelectedText() ? selectionStart() : cursorPosition();
    const qsizetype replaced = hasSelectedText() ? selectedText().size() : 0;
    QString next = m_secret;
    next.replace(start, replaced, added);
    if (Characters::count(next) > Limit) return;
    m_secret = next;
    insert(QString(added.size(), Star));
}

void PasswordEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Paste)) {
        const QString pasted = QApplication::clipboard()->text();
        if (printable(pasted)) typeIn(pasted);
        event->accept();
        return;
    }
    // Nothing of a password is copied, and no undo brings back stars whose
    // characters are gone.
    if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Cut) ||
        event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) {
        event->accept();
        return;
    }
    const bool command = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (!command && printable(event->text())) {
        typeIn(event->text());
        event->accept();
        return;
    }
    // Moving and deleting keys: the box does its part on the stars, and the
    // password loses the same characters.
    const Before before{text().size(), cursorPosition(), selectionStart(),
                        hasSelectedText() ? selectedText().size() : 0};
    QLineEdit::keyPressEvent(event);
    const qsizetype removed = before.length - text().size();
    if (removed <= 0) return;
    qsizetype from = before.cursor;
    if (before.selectionLength > 0)
        from = before.selectionStart;
    else if (cursorPosition() < before.cursor)
        from = cursorPosition();
    m_secret.remove(from, removed);
}

void PasswordEdit::inputMethodEvent(QInputMethodEvent* event)
{
    if (printable(event->commitString())) typeIn(event->commitString());
    event->accept();
}

}  // namespace ui
