#pragma once
// Long report work shows how far it has come and can be stopped. The window
// appears only when a stage of the work lasts longer than a moment, so a
// one-page letter shows nothing.
#include <QElapsedTimer>
#include <QString>
#include <exception>
#include <memory>

class QProgressDialog;

namespace report {

// The user pressed Cancel: the work stopped.
class PrintCancelled : public std::exception {
public:
    const char* what() const noexcept override { return "printing was cancelled"; }
    // Pages were going to a printer (not to the preview or a file) ...
    bool printing = false;
    // ... and the printer could not take back the pages it had already
    // received: it may still print them; otherwise nothing was printed.
    bool pagesSent = false;
};

class Progress {
public:
    explicit Progress(const QString& documentTitle);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // A new stage: `label` takes the step number as %1 and, with a known
    // `total` (0 when not known beforehand), the total as %2.
    void begin(const QString& label, int total = 0);
    // `done` steps of the stage are finished. Throws PrintCancelled once the
    // user has pressed Cancel.
    void step(int done);
    // The stage is over: the window goes until the next one needs it.
    void end();

    // How long a stage runs before the window appears; tests set 0.
    static int minimumDurationMs();
    static void setMinimumDurationMs(int ms);

private:
    QString m_title;
    QString m_label;
    int m_total = 0;
    QElapsedTimer m_stage;   // since the stage began
    QElapsedTimer m_events;  // since the window last had its events handled
    std::unique_ptr<QProgressDialog> m_dialog;
};

}  // namespace report
