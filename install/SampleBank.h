#pragma once
// The sample question bank of a new installation (--sample-bank): questions
// for every category, written by this project for the Calvering district, with
// the signage questions' pictures drawn into the data folder.
#include <QList>
#include <QString>

class QTextStream;
class InstallConnection;

namespace SampleBank {

// One question as written: a category letter, the text, the correct answer
// and three wrong ones; a signage question names its sign picture.
struct Question {
    char category;
    const char* text;
    const char* correct;
    const char* wrong[3];
    const char* sign = nullptr;
};

// A town of the district as the route and place questions know it: which
// streets meet, where the places are, and routes between them written as
// "Street, Street, Street". Every wrong route has two neighbours that do not
// meet, so that exactly one answer is a way through the town.
struct Place {
    const char* name;  // as a passenger would say it: "the railway station"
    const char* street;
};
struct Route {
    const char* from;  // place names
    const char* to;
    const char* correct;
    const char* wrong[3];
};
struct Town {
    const char* name;
    char routesCategory;
    char placesCategory;  // 0: the town has no points-of-interest category
    QList<QPair<const char*, const char*>> junctions;
    QList<Place> places;
    QList<Route> routes;
};

// The bank, every category in turn. Text is UTF-8.
QList<Question> suitabilityQuestions();  // A to D
QList<Question> knowledgeQuestions();    // E, F and P
const QList<Town>& towns();              // G to O are written from these

// A question ready for the database.
struct Entry {
    QChar category;
    QString question, correct, wrong1, wrong2, wrong3;
    QString sign;  // empty for a text question
};
QList<Entry> townEntries();
QList<Entry> entries();  // the whole bank

// The folder the sign pictures go to, and a picture's full path there.
QString signFolder(const QString& dataFolder);
QString signPath(const QString& dataFolder, const QString& sign);

// Refuses, before anything is written, a data folder whose picture paths
// would not fit FILE_NAME.
void checkDataFolder(const QString& dataFolder);
// Draws the sign pictures and adds every question to the database file.
void install(const QString& databasePath, const QString& dataFolder, QTextStream& out);
// The same in steps, for a database filled in one transaction: the pictures
// (a picture already there is kept), then the questions on a connection
// inside its transaction (returns how many), then the line that says so.
void drawPictures(const QString& dataFolder, QTextStream& out);
int addQuestions(InstallConnection& connection, const QString& dataFolder);
void reportLoaded(int questions, const QString& dataFolder, QTextStream& out);

}  // namespace SampleBank
