#pragma once
// Pictures that an installation receives, drawn by this program so that the
// project ships no copied artwork.
#include <QString>

namespace InstallPictures {
// The demo's traffic sign: a red warning triangle showing a helicopter.
void writeHelicopter(const QString& path);
}  // namespace InstallPictures
