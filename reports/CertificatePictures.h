#pragma once
// The pictures of the certificates and letters, by their installation names.
#include "data/InstallationFiles.h"

namespace CertificatePictures = InstallationFiles;
