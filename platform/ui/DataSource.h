#pragma once
// A data source joins bound controls to a cursor. Before the cursor posts,
// every bound control hands over what has been typed into it.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include "platform/db/Table.h"

namespace ui {

class BoundControl {
public:
    virtual ~BoundControl() = default;
    // Writes pending typed text into the field; throws when it does not fit.
    virtual void updateRecord() = 0;
};

class DataSource : public QObject {
    Q_OBJECT
public:
    DataSource(db::Table* table, const QString& name, QObject* parent = nullptr);
    ~DataSource() override;
    db::Table* table() const { return m_table; }

    void attach(BoundControl* control);
    void detach(BoundControl* control);
    void updateRecord();

private:
    QPointer<db::Table> m_table;  // the cursor may be freed first
    int m_hookId;
    QList<BoundControl*> m_controls;
};

}  // namespace ui
