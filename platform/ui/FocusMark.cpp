/*
 * Frames whichever listed control holds the keyboard focus: every application-wide focus change
 * calls follow, which places this overlay just around the matching control in the area's
 * coordinates, or hides it when none matches.
 */
#include "platform/ui/FocusMark.h"

#include <QApplication>
#include <QPainter>

namespace ui {

namespace {

const QColor MarkColour(28, 78, 216);  // 6:1 on the button face and on white

}  // namespace

FocusMark::FocusMark(QWidget* area, QList<QWidget*> controls) : QWidget(area)
{
    setObjectName("FocusMark");
    // Clicks pass through the frame to whatever lies beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    for (QWidget* c : controls) m_controls << c;
    hide();
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { follow(now); });
}

void FocusMark::follow(QWidget* now)
{
    QWidget* marked = nullptr;
    for (const QPointer<QWidget>& c : std::as_const(m_controls))
        if (c && now && (c == now || c->isAncestorOf(now))) marked = c;
    if (!marked) {
        hide();
        return;
    }
    const QPoint topLeft = marked->mapTo(parentWidget(), QPoint(0, 0));
    // The frame grows by WidthPx on every side: a 100×20 control gets a 106×26 mark.
    setGeometry(QRect(topLeft, marked->size()).adjusted(-WidthPx, -WidthPx, WidthPx, WidthPx));
    show();
    raise();
}

void FocusMark::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QPen pen(MarkColour, WidthPx);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    // A pen is centred on its path, so the rectangle is inset by 1.5 to keep the whole 3-pixel
    // stroke inside the widget.
    painter.drawRect(QRectF(rect()).adjusted(WidthPx / 2.0, WidthPx / 2.0, -WidthPx / 2.0, -WidthPx / 2.0));
}

}  // namespace ui
