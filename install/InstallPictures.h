#pragma once
// Pictures that an installation receives, drawn by this program so that the
// project ships no copied artwork.
#include <QString>
#include <functional>

class QImage;
class QTextStream;

namespace InstallPictures {
// The demo's traffic sign: a red warning triangle showing a helicopter.
void writeHelicopter(const QString& path, QTextStream& out);
// The pictures of the certificates and letters (data/InstallationFiles.h):
// the letterhead with the council's name and crest, its small copy, the two
// officers' signatures and the green star-burst seal.
void writeReportPictures(const QString& dataFolder, QTextStream& out);

// A picture already at `path` that loads is kept: it may be the council's
// own. Else the one `draw` gives is written whole under a temporary name and
// renamed, so that a full disk or a killed installer never leaves half a
// picture under its name; one that was there but did not load (cut short,
// not a picture) is said on `out` to be replaced. Throws InstallError.
void keepOrDraw(const QString& path, const char* format, const std::function<QImage()>& draw, QTextStream& out);
}  // namespace InstallPictures
