// The standard error box: an error that leaves a handler is shown with its
// text and the program goes on.
// CTest labels: backend
#include "platform/db/DatabaseError.h"
#include "tests/support/TestSupport.h"

#include <QPushButton>

class TestErrorBox : public QObject {
    Q_OBJECT
private slots:
    void errorsLeavingAHandlerAreShownAndTheProgramGoesOn()
    {
        MessageLog log;
        QPushButton button("Go");
        int clicks = 0;
        connect(&button, &QPushButton::clicked, [&] {
            ++clicks;
            throw db::DatabaseError("Table 'Tests' does not exist in the database", "Tests");
        });
        button.show();
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(log.texts(), QStringList{"Table 'Tests' does not exist in the database"});
        QCOMPARE(log.lastKind(), ui::Messages::Kind::Error);
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clicks, 2);
        QCOMPARE(log.entries.size(), 2);
    }

    // A table dropped behind the program's back: the open reports it by name
    // and leaves the table closed.
    void aTableThatIsMissingIsReportedNotFatal()
    {
        TestInstallation inst;
        DataModule* dm = inst.startDataModule();
        inst.sql("DROP TABLE Test_Ans");
        MessageLog log;
        QPushButton button("Open");
        connect(&button, &QPushButton::clicked, [dm] { dm->TestAnswersFile->open(); });
        button.show();
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(log.texts(), QStringList{"Table 'Test_Ans' does not exist in the database"});
        QVERIFY(!dm->TestAnswersFile->active());
    }
};

CORVANE_TEST_MAIN(TestErrorBox)
#include "tst_error_box.moc"
