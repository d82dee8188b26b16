#pragma once
// How a bank question and the answer chosen to it are written into a test's
// answer rows (Test_Ans): the question under its text, or "Sign " and its
// picture file for a picture question, and the answer's text, each cut to its
// column's width. The marking writes them so; the question statistics find a
// posed question's bank row and answers by the same texts.
#include <QString>

namespace PosedTexts {

QString question(const QString& questionText, const QString& pictureFile);
QString answer(const QString& answerText);

}  // namespace PosedTexts
