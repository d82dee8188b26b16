#pragma once
// Reading text aloud, for an applicant who has the questions read to them.
// The program speaks through Qt's text-to-speech (the flite engine needs no
// service; speech-dispatcher where the desktop has it); tests put an engine
// of their own in its place.
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace ui {

class SpeechEngine : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Whether the engine can speak at all (it started without an error, and
    // found somewhere to speak to).
    virtual bool ready() const = 0;
    // Why it cannot, in the engine's words; empty when it can.
    virtual QString problem() const { return {}; }
    // Speaks the text, in place of whatever it was saying.
    virtual void say(const QString& text) = 0;
    virtual void stop() = 0;
    virtual bool speaking() const = 0;

signals:
    // The engine failed (at start or while speaking); it says nothing more.
    void failed(const QString& why);
    void speakingChanged(bool speaking);
};

namespace Speech {

using Factory = std::function<std::unique_ptr<SpeechEngine>()>;

// An engine of the machine's: the first that starts without an error among
// those installed (speech-dispatcher before flite), or one that is not ready
// when there is none.
std::unique_ptr<SpeechEngine> make();
// Why this machine cannot read aloud (no engine, none starts, no sound
// device); empty when an engine is ready.
QString unavailableReason();
// The named Qt engine ("flite", "speechd"); not ready when it cannot start.
std::unique_ptr<SpeechEngine> makeQtEngine(const QString& engineName);

// Tests: every engine made from now on comes from `factory`; empty restores
// the machine's.
void setFactory(Factory factory);

}  // namespace Speech

}  // namespace ui
