#pragma once
// A clear mark around the control that has the keyboard focus, for the
// controls whose own focus look is too faint to see (a caret in a read-only
// text, a thin line round a small check box): a frame drawn just outside the
// control, in the form that holds it.
#include <QList>
#include <QPointer>
#include <QWidget>

namespace ui {

class FocusMark : public QWidget {
    Q_OBJECT
public:
    // Marks whichever of `controls` has the focus; all are children of `area`.
    FocusMark(QWidget* area, QList<QWidget*> controls);

    static constexpr int WidthPx = 3;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void follow(QWidget* now);

    QList<QPointer<QWidget>> m_controls;
};

}  // namespace ui
