/*
 * Shows a modal progress window for a job done in stages, but only once a stage has run longer
 * than a minimum time that all Progress objects share. begin() closes any window left from the
 * last stage and starts the stage clock. step() makes the window when that time has passed,
 * refreshes it at most every 50 ms while handling events, and throws PrintCancelled after Cancel.
 * end() closes the window and stops the clock.
 */
#include "platform/report/Progress.h"

#include <QCoreApplication>
#include <QProgressDialog>
#include <algorithm>

namespace report {
namespace {

// Shared by every Progress, so setMinimumDurationMs changes it for all of them at once.
int g_minimumDurationMs = 1000;
// Handling the window's events costs time: often enough to answer a click.
constexpr int EventIntervalMs = 50;

}  // namespace

Progress::Progress(const QString& documentTitle) : m_title(documentTitle) {}
Progress::~Progress() = default;

int Progress::minimumDurationMs() { return g_minimumDurationMs; }
void Progress::setMinimumDurationMs(int ms) { g_minimumDurationMs = ms; }

void Progress::begin(const QString& label, int total)
{
    // Closes the last stage's window, so a new stage that is short shows nothing.
    end();
    m_label = label;
    m_total = total;
    m_stage.start();
}

void Progress::step(int done)
{
    // A step without begin() starts the stage clock here.
    if (!m_stage.isValid()) m_stage.start();
    if (!m_dialog) {
        // With 1000 ms, every step in the first second returns here: no window is shown and no
        // events are handled.
        if (m_stage.elapsed() < g_minimumDurationMs) return;
        m_dialog = std::make_unique<QProgressDialog>();
        m_dialog->setObjectName("ReportProgress");
        m_dialog->setWindowTitle(m_title);
        m_dialog->setCancelButtonText("Cancel");
        // Modal: while its events are handled no other window takes input.
        m_dialog->setWindowModality(Qt::ApplicationModal);
        m_dialog->setAutoClose(false);
        m_dialog->setAutoReset(false);
        m_dialog->setMinimumDuration(0);
        m_dialog->setRange(0, m_total);  // 0 to 0: busy, the end not known
        m_dialog->show();
        // An invalid timer makes the first refresh of a new window happen at once.
        m_events.invalidate();
    }
    if (!m_events.isValid() || m_events.elapsed() >= EventIntervalMs) {
        QString label = m_label.contains("%1") ? m_label.arg(done) : m_label;
        if (m_total > 0 && label.contains("%2")) label = label.arg(m_total);
        m_dialog->setLabelText(label);
        // Clamped to the range. A total of 0 gives a range of 0 to 0, which shows a busy bar.
        m_dialog->setValue(m_total > 0 ? std::min(done, m_total) : done);
        QCoreApplication::processEvents();
        m_events.start();
    }
    // Checked on every step, including the ones that skip the refresh, so a click seen in the last
    // event handling stops the next step.
    if (m_dialog->wasCanceled()) throw PrintCancelled();
}

void Progress::end()
{
    m_dialog.reset();
    m_stage.invalidate();
}

}  // namespace report
