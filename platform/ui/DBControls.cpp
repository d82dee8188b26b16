/*
 * Data-aware controls that show and edit one field of a table reached through a DataSource.
 * FieldLink attaches each control to its source and looks up the table and the field by name on
 * every call. Each control reloads itself when the current row, the table's state or its own field
 * changes, and writes back through the field's string form. Text boxes write when the focus moves
 * to another control, while radio groups and check boxes write on each click. Flags set while a
 * control loads or writes stop its own signals from echoing back into the table.
 */
#include "platform/ui/DBControls.h"

#include "platform/db/Characters.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Table.h"
#include "platform/ui/CapitalsEdit.h"
#include "platform/ui/Messages.h"

#include <QButtonGroup>
#include <QFocusEvent>
#include <QGridLayout>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QTimer>

namespace ui {

namespace {

// Focus that leaves for a message box or another window is not "leaving the box".
bool leftForAnotherControl(const QFocusEvent* event)
{
    // Any other reason, such as Tab, a click or a shortcut, counts as leaving the box and stores
    // the value.
    return event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason;
}

template <typename Control>
void connectRefresh(Control* control, db::Table* table)
{
    // Moving to another row and any change of table state both reload the control from the field.
    QObject::connect(table, &db::Table::currentChanged, control, [control] { control->refresh(); });
    QObject::connect(table, &db::Table::stateChanged, control, [control] { control->refresh(); });
}

// Sets the flag for its scope and resets it to false afterwards. Signals raised by the control's
// own setText or setAsString then arrive while the flag is set and are ignored.
struct LoadingGuard {
    bool& flag;
    explicit LoadingGuard(bool& f) : flag(f) { flag = true; }
    ~LoadingGuard() { flag = false; }
};

}  // namespace

// ---- FieldLink --------------------------------------------------------------

FieldLink::FieldLink(DataSource* source, const QString& fieldName) : m_source(source), m_fieldName(fieldName)
{
    source->attach(this);
}

FieldLink::~FieldLink()
{
    if (m_source) m_source->detach(this);
}

db::Table* FieldLink::table() const { return m_source->table(); }
db::Field* FieldLink::field() const { return table()->fieldByName(m_fieldName); }
// An inactive table, or one with no current row, shows nothing.
bool FieldLink::canShowRow() const { return table()->active() && table()->hasCurrentRow(); }

// Fails only when the table is inactive. From Browse it starts an edit, and any other state is
// left as it is.
bool FieldLink::beginEdit()
{
    if (!table()->active()) return false;
    if (table()->state() == db::TableState::Browse) table()->edit();
    return true;
}

// ---- DBEdit -----------------------------------------------------------------

DBEdit::DBEdit(DataSource* source, const QString& fieldName, QWidget* parent)
    : QLineEdit(parent), FieldLink(source, fieldName)
{
    setObjectName(fieldName);
    // Only text fields with a positive size get a limit, counted in whole characters.
    if (field()->dataType() == db::FieldType::Text && field()->size() > 0)
        CapitalsEdit::setCharacterLimit(this, field()->size());
    connectRefresh(this, table());
    connect(table(), &db::Table::fieldChanged, this, [this](int index) {
        // A change made elsewhere to this field discards unsaved typing and reloads the box. The
        // box's own writes happen under m_loading and are skipped here.
        if (!m_loading && index == field()->index()) {
            m_modified = false;
            refresh();
        }
    });
    // textEdited comes only from the user, not from setText, so a refresh never marks the box as
    // modified.
    connect(this, &QLineEdit::textEdited, this, [this] {
        m_modified = true;
        // With an inactive table the typing is not kept as a change, and the next refresh
        // overwrites it.
        if (!beginEdit()) m_modified = false;
    });
    refresh();
}

void DBEdit::setCapitals(bool on) { CapitalsEdit::makeCapitals(this, on); }

void DBEdit::refresh()
{
    if (m_loading) return;
    if (m_modified && table()->isEditing()) return;  // keep what is being typed
    m_modified = false;
    LoadingGuard guard(m_loading);
    setText(canShowRow() ? field()->asString() : QString());
}

void DBEdit::updateRecord()
{
    // Nothing is stored unless the user typed and the table is editing.
    if (!m_modified || !table()->isEditing()) return;
    {
        LoadingGuard guard(m_loading);
        field()->setAsString(text());
    }
    m_modified = false;
    // Reloads so the box shows the value as the field gives it back, which may differ from what
    // was typed.
    refresh();
}

void DBEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (!leftForAnotherControl(event)) return;
    try {
        updateRecord();
    } catch (const db::DatabaseError& e) {
        Messages::error(e.message());
        // The focus is set back from a queued call, once the current focus change is over.
        // m_modified is still true, so the typed text stays and the next focus-out tries again.
        QTimer::singleShot(0, this, [this] { setFocus(); });
        return;
    }
    // Emitted only after a successful store.
    emit exited();
}

// ---- DBMemo -----------------------------------------------------------------

DBMemo::DBMemo(DataSource* source, const QString& fieldName, QWidget* parent)
    : QPlainTextEdit(parent), FieldLink(source, fieldName)
{
    setObjectName(fieldName);
    setTabChangesFocus(true);
    connectRefresh(this, table());
    connect(table(), &db::Table::fieldChanged, this, [this](int index) {
        if (!m_loading && index == field()->index()) {
            m_modified = false;
            refresh();
        }
    });
    // Unlike textEdited, textChanged also fires on setPlainText, hence the m_loading check.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (m_loading) return;
        limitToFieldWidth();
        m_modified = true;
        if (!beginEdit()) m_modified = false;
    });
    refresh();
}

// A text field takes no more than its width, as the one-line box does, so
// that nothing typed is cut off silently when the row is saved.
void DBMemo::limitToFieldWidth()
{
    const db::Field* f = field();
    if (f->dataType() != db::FieldType::Text || f->size() <= 0) return;
    const QString text = toPlainText();
    if (Characters::count(text) <= f->size()) return;
    const QString kept = Characters::left(text, f->size());
    // The cursor is clamped to the end of the kept text. For a field of size 10 and a text of 12
    // characters, the first 10 are kept and the cursor moves back to their end if it was further
    // on.
    const int position = qMin(textCursor().position(), int(kept.size()));
    // Keeps the textChanged fired by setPlainText from running the limit and the edit again.
    LoadingGuard guard(m_loading);
    setPlainText(kept);
    QTextCursor cursor = textCursor();
    cursor.setPosition(position);
    setTextCursor(cursor);
}

void DBMemo::refresh()
{
    if (m_loading) return;
    if (m_modified && table()->isEditing()) return;
    m_modified = false;
    LoadingGuard guard(m_loading);
    setPlainText(canShowRow() ? field()->asString() : QString());
}

void DBMemo::updateRecord()
{
    if (!m_modified || !table()->isEditing()) return;
    {
        LoadingGuard guard(m_loading);
        field()->setAsString(toPlainText());
    }
    m_modified = false;
}

void DBMemo::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    if (!leftForAnotherControl(event)) return;
    try {
        updateRecord();
    } catch (const db::DatabaseError& e) {
        Messages::error(e.message());
        QTimer::singleShot(0, this, [this] { setFocus(); });
    }
}

// ---- RadioGroup -------------------------------------------------------------

RadioGroup::RadioGroup(const QString& caption, const QStringList& items, int columns, QWidget* parent)
    : QGroupBox(caption, parent), m_group(new QButtonGroup(this))
{
    auto* grid = new QGridLayout(this);
    // Rounds up. For 5 items in 2 columns, (5 + 1) / 2 = 3, so items 0–2 fill the first column and
    // 3–4 the second. A column count of 0 or less is treated as 1.
    const int perColumn = (items.size() + qMax(1, columns) - 1) / qMax(1, columns);
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items.at(i), this);
        b->setObjectName(QString("%1_item%2").arg(objectName()).arg(i));
        m_group->addButton(b, i);
        grid->addWidget(b, i % qMax(1, perColumn), i / qMax(1, perColumn));
    }
    connect(m_group, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        // itemClicked is raised only for a user's choice, not for one made by setItemIndex.
        if (checked) updateTabStop();
        if (checked && !m_settingItem) emit itemClicked(id);
    });
    updateTabStop();
}

// Tab enters the group on the chosen item only (the first when none is
// chosen), as users of radio groups expect: no other item takes the focus on
// the way, so a screen reader announces the chosen one, and a Space never
// changes the choice. The arrow keys move among the items.
void RadioGroup::updateTabStop()
{
    // checkedId is -1 when nothing is chosen, so the stop falls on item 0.
    const int stop = qMax(0, m_group->checkedId());
    for (QAbstractButton* b : m_group->buttons())
        b->setFocusPolicy(m_group->id(b) == stop ? Qt::StrongFocus : Qt::ClickFocus);
}

int RadioGroup::itemIndex() const { return m_group->checkedId(); }
int RadioGroup::count() const { return m_group->buttons().size(); }
QRadioButton* RadioGroup::button(int index) const { return qobject_cast<QRadioButton*>(m_group->button(index)); }

void RadioGroup::setItemIndex(int index)
{
    const QScopedValueRollback<bool> guard(m_settingItem, true);
    if (index >= 0 && index < count()) {
        m_group->button(index)->setChecked(true);
        return;
    }
    // An exclusive group will not uncheck its last checked button. Exclusivity is turned off
    // briefly so every item can be cleared.
    m_group->setExclusive(false);
    for (auto* b : m_group->buttons()) b->setChecked(false);
    m_group->setExclusive(true);
    // Clearing raises no checked toggle, so the tab stop is reset here.
    updateTabStop();
}

// ---- DBRadioGroup -----------------------------------------------------------

DBRadioGroup::DBRadioGroup(DataSource* source, const QString& fieldName, const QString& caption,
                           const QStringList& items, const QStringList& values, int columns, QWidget* parent)
    : RadioGroup(caption, items, columns, parent), FieldLink(source, fieldName), m_values(values)
{
    connectRefresh(this, table());
    connect(table(), &db::Table::fieldChanged, this, [this](int index) {
        if (index == field()->index()) refresh();
    });
    connect(this, &RadioGroup::itemClicked, this, &DBRadioGroup::choose);
    refresh();
}

void DBRadioGroup::choose(int index)
{
    // The item already stored changes nothing and begins no edit.
    if (canShowRow() && field()->asString() == m_values.value(index)) return;
    // When the table cannot be edited, refresh puts the stored choice back in place of the click.
    if (!beginEdit()) {
        refresh();
        return;
    }
    field()->setAsString(m_values.value(index));
}

// A stored value that is not in the list gives index -1, which clears every item.
void DBRadioGroup::refresh() { setItemIndex(canShowRow() ? m_values.indexOf(field()->asString()) : -1); }

// ---- DBCheckBox -------------------------------------------------------------

DBCheckBox::DBCheckBox(DataSource* source, const QString& fieldName, const QString& caption,
                       const QString& valueChecked, const QString& valueUnchecked, QWidget* parent)
    : QCheckBox(caption, parent), FieldLink(source, fieldName), m_checked(valueChecked), m_unchecked(valueUnchecked)
{
    connectRefresh(this, table());
    connect(table(), &db::Table::fieldChanged, this, [this](int index) {
        if (index == field()->index()) refresh();
    });
    connect(this, &QCheckBox::toggled, this, [this](bool on) {
        // m_refreshing keeps the setChecked made by refresh from being written back.
        if (!m_refreshing) store(on);
    });
    refresh();
}

void DBCheckBox::store(bool on)
{
    if (!beginEdit()) {
        refresh();
        return;
    }
    field()->setAsString(on ? m_checked : m_unchecked);
}

void DBCheckBox::refresh()
{
    const QScopedValueRollback<bool> guard(m_refreshing, true);
    // Shows checked only when the stored value equals the checked value exactly. Any other value,
    // known or not, shows unchecked.
    setChecked(canShowRow() && field()->asString() == m_checked);
}

}  // namespace ui
