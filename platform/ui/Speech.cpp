#include "platform/ui/Speech.h"

#include <QTextToSpeech>

namespace ui {

namespace {

class QtSpeech : public SpeechEngine {
public:
    explicit QtSpeech(const QString& engineName) : m_tts(new QTextToSpeech(engineName, this))
    {
        // An engine with nowhere to speak to says so as it starts ("No audio
        // device available") and fails at the first sentence.
        m_problem = m_tts->errorString();
        if (m_tts->engine().isEmpty() && m_problem.isEmpty()) m_problem = "no speech engine is installed";
        if (m_tts->state() == QTextToSpeech::Error && m_problem.isEmpty()) m_problem = "the speech engine failed";
        m_failed = !m_problem.isEmpty();
        connect(m_tts, &QTextToSpeech::stateChanged, this, [this](QTextToSpeech::State state) {
            if (state == QTextToSpeech::Error) {
                fail(m_tts->errorString());
                return;
            }
            emit speakingChanged(state == QTextToSpeech::Speaking);
        });
        connect(m_tts, &QTextToSpeech::errorOccurred, this,
                [this](QTextToSpeech::ErrorReason, const QString& why) { fail(why); });
    }
    bool ready() const override { return !m_failed; }
    QString problem() const override { return m_problem; }
    void say(const QString& text) override
    {
        if (!m_failed) m_tts->say(text);
    }
    void stop() override
    {
        if (!m_failed) m_tts->stop();
    }
    bool speaking() const override { return !m_failed && m_tts->state() == QTextToSpeech::Speaking; }

private:
    void fail(const QString& why)
    {
        if (m_failed) return;
        m_failed = true;
        m_problem = why;
        emit speakingChanged(false);
        emit failed(why);
    }

    QTextToSpeech* m_tts;
    bool m_failed = false;
    QString m_problem;
};

// Where no engine can speak: never ready.
class NoSpeech : public SpeechEngine {
public:
    bool ready() const override { return false; }
    QString problem() const override { return QStringLiteral("no speech engine can speak"); }
    void say(const QString&) override {}
    void stop() override {}
    bool speaking() const override { return false; }
};

Speech::Factory& factory()
{
    static Speech::Factory f;
    return f;
}

}  // namespace

namespace Speech {

std::unique_ptr<SpeechEngine> makeQtEngine(const QString& engineName) { return std::make_unique<QtSpeech>(engineName); }

namespace {

// The first engine that is ready, in the order of preference; `problems`
// gets what each of the others said.
std::unique_ptr<SpeechEngine> firstReady(QStringList& problems)
{
    QStringList order = QTextToSpeech::availableEngines();
    // The desktop's own service first, where it runs; flite needs none.
    for (const char* preferred : {"flite", "speechd"})
        if (order.removeAll(preferred) > 0) order.prepend(preferred);
    for (const QString& name : order) {
        auto engine = makeQtEngine(name);
        if (engine->ready()) return engine;
        problems << name + ": " + engine->problem();
    }
    if (order.isEmpty()) problems << "no speech engine is installed";
    return nullptr;
}

}  // namespace

std::unique_ptr<SpeechEngine> make()
{
    if (factory()) return factory()();
    QStringList problems;
    if (auto engine = firstReady(problems)) return engine;
    return std::make_unique<NoSpeech>();  // reading aloud then says speech is unavailable
}

QString unavailableReason()
{
    if (factory()) {
        const auto engine = factory()();
        return engine->ready() ? QString() : engine->problem();
    }
    QStringList problems;
    return firstReady(problems) ? QString() : problems.join("; ");
}

void setFactory(Factory f) { factory() = std::move(f); }

}  // namespace Speech

}  // namespace ui
