#pragma once
// Controls bound to one field of a data source. Typing (or choosing) puts the
// cursor into edit state, which fires its after-edit notice; the value reaches
// the row when the control is left or the row is posted, and a value that does
// not fit is refused with the data layer's message.
#include "platform/ui/DataSource.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>

class QButtonGroup;
class QRadioButton;

namespace ui {

// Shared behaviour of the bound controls: which field, when to refresh.
class FieldLink : public BoundControl {
public:
    FieldLink(DataSource* source, const QString& fieldName);
    ~FieldLink() override;
    db::Field* field() const;
    db::Table* table() const;
    QString fieldName() const { return m_fieldName; }
    bool canShowRow() const;
    // Puts the cursor into edit state (browse only). Returns false when the
    // cursor is closed and nothing can be edited.
    bool beginEdit();

protected:
    QPointer<DataSource> m_source;
    QString m_fieldName;
};

class DBEdit : public QLineEdit, public FieldLink {
    Q_OBJECT
public:
    DBEdit(DataSource* source, const QString& fieldName, QWidget* parent = nullptr);
    void setCapitals(bool on);
    void updateRecord() override;
    bool isModified() const { return m_modified; }
    void refresh();

signals:
    // The box was left and its text accepted by the field (OnExit).
    void exited();

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool m_modified = false;
    bool m_loading = false;
};

class DBMemo : public QPlainTextEdit, public FieldLink {
    Q_OBJECT
public:
    DBMemo(DataSource* source, const QString& fieldName, QWidget* parent = nullptr);
    void updateRecord() override;
    void refresh();

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void limitToFieldWidth();
    bool m_modified = false;
    bool m_loading = false;
};

// A group of radio items in columns. `itemClicked` reports every change of
// the chosen item that the program did not make through setItemIndex: a
// click, the arrow keys, or a toggle through an assistive tool, so that what
// is shown chosen is always what the form acts on.
class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    RadioGroup(const QString& caption, const QStringList& items, int columns, QWidget* parent = nullptr);
    int itemIndex() const;
    void setItemIndex(int index);  // -1: none chosen
    int count() const;
    QRadioButton* button(int index) const;

signals:
    void itemClicked(int index);

private:
    void updateTabStop();

    QButtonGroup* m_group;
    bool m_settingItem = false;
};

// A choice reaches the field on any change of the checked item that the
// group itself did not make: a click, the arrow keys, or a toggle through an
// assistive tool. What is shown is always what is stored.
class DBRadioGroup : public RadioGroup, public FieldLink {
    Q_OBJECT
public:
    DBRadioGroup(DataSource* source, const QString& fieldName, const QString& caption, const QStringList& items,
                 const QStringList& values, int columns, QWidget* parent = nullptr);
    void updateRecord() override {}
    void refresh();
    QStringList values() const { return m_values; }

private:
    void choose(int index);
    QStringList m_values;
};

// Like the radio group: every change of the tick that the box did not make
// itself reaches the field.
class DBCheckBox : public QCheckBox, public FieldLink {
    Q_OBJECT
public:
    DBCheckBox(DataSource* source, const QString& fieldName, const QString& caption, const QString& valueChecked,
               const QString& valueUnchecked, QWidget* parent = nullptr);
    void updateRecord() override {}
    void refresh();

private:
    void store(bool on);
    QString m_checked, m_unchecked;
    bool m_refreshing = false;
};

}  // namespace ui
