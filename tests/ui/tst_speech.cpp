// The machine's own speech engine: flite, where it is installed, reads a
// question to a sound device (a silent one of this test's own) from start to
// end without an error; with no sound device at all it is not ready, so that
// the adjustments form refuses reading aloud before any test.
#include "platform/ui/Speech.h"

#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextToSpeech>

class TestSpeech : public QObject {
    Q_OBJECT

    QTemporaryDir folder;
    QProcess soundServer;

private slots:
    void initTestCase()
    {
        if (!QTextToSpeech::availableEngines().contains("flite")) QSKIP("the flite engine is not installed");
        const QString pulseaudio = QStandardPaths::findExecutable("pulseaudio");
        if (pulseaudio.isEmpty()) QSKIP("no pulseaudio for a silent sound device");
        // A sound server of this test's own whose only device is silent.
        const QString socket = folder.filePath("native");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", folder.path());
        env.insert("XDG_RUNTIME_DIR", folder.path());
        env.remove("DBUS_SESSION_BUS_ADDRESS");
        soundServer.setProcessEnvironment(env);
        soundServer.setProcessChannelMode(QProcess::MergedChannels);
        soundServer.start(pulseaudio,
                          {"-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no", "--log-target=stderr",
                           "-L", "module-native-protocol-unix socket=" + socket + " auth-anonymous=1", "-L",
                           "module-null-sink sink_name=silent"});
        QVERIFY(soundServer.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(socket) || soundServer.state() == QProcess::NotRunning, 20000);
        QVERIFY2(QFileInfo::exists(socket), soundServer.readAll().constData());
        qputenv("PULSE_SERVER", ("unix:" + socket).toLocal8Bit());
    }
    void cleanupTestCase()
    {
        if (soundServer.state() == QProcess::NotRunning) return;
        soundServer.terminate();
        if (!soundServer.waitForFinished(5000)) soundServer.kill();
    }

    void fliteReadsAQuestionAloudWithoutAnError()
    {
        std::unique_ptr<ui::SpeechEngine> engine = ui::Speech::makeQtEngine("flite");
        QVERIFY2(engine->ready(), qPrintable(engine->problem()));
        QSignalSpy failures(engine.get(), &ui::SpeechEngine::failed);
        QSignalSpy speaking(engine.get(), &ui::SpeechEngine::speakingChanged);
        engine->say("Question 1 of 3. In which sport would you normally find a goalkeeper? Answer 1: Rugby.");
        // Speaking, and then done: the engine tells both.
        QTRY_VERIFY_WITH_TIMEOUT(speaking.size() >= 2 || !failures.isEmpty(), 30000);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.value(0).value(0).toString()));
        QCOMPARE(speaking.first().first().toBool(), true);
        QCOMPARE(speaking.last().first().toBool(), false);
        QVERIFY(!engine->speaking());
    }
};

QTEST_GUILESS_MAIN(TestSpeech)
#include "tst_speech.moc"
