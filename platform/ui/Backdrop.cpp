#include "platform/ui/Backdrop.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace ui {

namespace {

const QColor BackdropColour(64, 64, 64);
const QColor CaptionColour(255, 255, 255);  // 10:1 on the backdrop
const int CaptionGapPx = 4;

bool hideable(const QWidget* window, const QWidget* backdrop)
{
    if (window == backdrop || !window->isWindow() || !window->isVisible()) return false;
    const Qt::WindowType type = window->windowType();
    return type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen && type != Qt::Desktop;
}

}  // namespace

Backdrop::Backdrop() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName("Backdrop");
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);
    QPalette plain = palette();
    plain.setColor(QPalette::Window, BackdropColour);
    plain.setColor(QPalette::WindowText, CaptionColour);
    setPalette(plain);
    m_caption = new QLabel(this);
    m_caption->setObjectName("BackdropCaption");
    QFont captionFont = m_caption->font();
    captionFont.setPixelSize(16);
    captionFont.setBold(true);
    m_caption->setFont(captionFont);

    m_activeBefore = QApplication::activeWindow();
    m_focusBefore = QApplication::focusWidget();
    // Hidden as a plain widget: a dialog that is waiting in its own event loop
    // (the form that opened the test) must not take its hiding as its end.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (hideable(window, this)) {
            m_hidden << window;
            window->QWidget::setVisible(false);
        }
    QScreen* screen = QGuiApplication::primaryScreen();
    if (m_activeBefore && m_activeBefore->screen()) screen = m_activeBefore->screen();
    if (screen) setGeometry(screen->geometry());
    showFullScreen();
    watchWindow(this);
    // A box over the form (a confirmation, an error) is minimised as easily.
    qApp->installEventFilter(this);
}

Backdrop::~Backdrop()
{
    for (const QPointer<QWidget>& window : std::as_const(m_hidden))
        if (window) window->QWidget::setVisible(true);
    if (m_activeBefore && m_activeBefore->isVisible()) m_activeBefore->activateWindow();
    // The control that had the focus has it again (the "Demo" button).
    if (m_focusBefore && m_focusBefore->isVisible()) m_focusBefore->setFocus(Qt::OtherFocusReason);
}

Backdrop* Backdrop::of(const QWidget* form) { return form ? qobject_cast<Backdrop*>(form->parentWidget()) : nullptr; }

void Backdrop::hold(QWidget* form)
{
    m_form = form;
    form->setWindowFlags(form->windowFlags() | Qt::FramelessWindowHint);
    m_caption->setText(form->windowTitle());
    setWindowTitle(form->windowTitle());
    connect(form, &QWidget::windowTitleChanged, this, [this](const QString& title) {
        m_caption->setText(title);
        m_caption->adjustSize();
        setWindowTitle(title);
    });
    form->installEventFilter(this);
    placeForm();
}

// A window manager that hides windows without minimising them (a "show
// desktop") unmaps them: the widget stays visible, only its window is no
// longer exposed.
void Backdrop::watchWindow(QWidget* widget)
{
    if (QWindow* window = widget->windowHandle()) window->installEventFilter(this);
}

void Backdrop::placeForm()
{
    if (!m_form) return;
    m_caption->adjustSize();
    const QRect area = geometry();
    const int captionHeight = m_caption->height() + CaptionGapPx;
    const QSize size = m_form->size();
    const int left = area.left() + qMax(0, (area.width() - size.width()) / 2);
    const int top = area.top() + qMax(captionHeight, (area.height() - size.height()) / 2);
    m_form->move(left, top);
    m_caption->move(left - area.left(), top - area.top() - captionHeight);
}

bool Backdrop::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange && watched->isWidgetType()) {
        auto* window = static_cast<QWidget*>(watched);
        if (window->isWindow() && window->isMinimized() && !m_hidden.contains(window)) bringBack(window);
    } else if (watched == m_form) {
        if (event->type() == QEvent::Show) watchWindow(m_form);
        if (event->type() == QEvent::Hide && event->spontaneous()) bringBack();
    } else if (event->type() == QEvent::Expose && !watched->isWidgetType()) {
        auto* window = static_cast<QWindow*>(watched);
        if (!window->isExposed() && window->isVisible()) bringBack();
    }
    return false;
}


void Backdrop::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeForm();
}

// Queued: the window system is still busy with the change that took them away.
// The backdrop first, then the form on it, then a box over the form.
void Backdrop::bringBack(QWidget* window)
{
    QTimer::singleShot(0, this, [this, window = QPointer<QWidget>(window)] {
        if (isMinimized() || !isFullScreen()) showFullScreen();
        for (QWidget* w : {m_form.data(), window.data()}) {
            if (!w || w == this || !w->isVisible()) continue;
            w->setWindowState((w->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
            w->raise();
            w->activateWindow();
        }
    });
}

}  // namespace ui
