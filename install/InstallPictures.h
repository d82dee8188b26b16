#pragma once
// Pictures that an installation receives, drawn by this program so that the
// project ships no copied artwork.
#include <QString>

namespace InstallPictures {
// The demo's traffic sign: a red warning triangle showing a helicopter,
// unless a picture is there already.
void writeHelicopter(const QString& path);
// The pictures of the certificates and letters (data/InstallationFiles.h):
// the letterhead with the council's name and crest, its small copy, the two
// officers' signatures and the green star-burst seal. A picture already in
// the folder is the council's own and is kept.
void writeReportPictures(const QString& dataFolder);
}  // namespace InstallPictures
