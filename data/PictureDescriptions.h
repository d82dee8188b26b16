#pragma once
// A short description of a question's picture, for applicants who cannot see
// it: kept beside the picture, in a text file of the picture's name with
// ".description.txt" added, so that the question bank's columns stay as they
// are and the description goes wherever the picture goes. It describes what
// the sign shows, never what it means: it must not give the answer away.
#include <QString>

namespace PictureDescriptions {

QString pathFor(const QString& picturePath);
// The description of the picture; empty when it has none (or it cannot be read).
QString read(const QString& picturePath);
// Stores it whole or not at all; an empty description removes the file.
// Throws std::runtime_error saying what could not be written.
void write(const QString& picturePath, const QString& description);

}  // namespace PictureDescriptions
