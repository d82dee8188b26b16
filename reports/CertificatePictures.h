#pragma once
// The pictures of the certificates and letters: files in the data folder under
// fixed names, written by the installer and replaceable by the council.
#include <QString>

namespace CertificatePictures {
inline const QString Letterhead = QStringLiteral("Letterhead.png");             // council's name and crest
inline const QString SmallLetterhead = QStringLiteral("Letterhead_Small.png");  // the same, for certificates
inline const QString IssuingOfficerSignature = QStringLiteral("Signature_Issuing_Officer.png");
inline const QString LicensingOfficerSignature = QStringLiteral("Signature_Licensing_Officer.png");
inline const QString Seal = QStringLiteral("Seal.png");                         // green star-burst
}  // namespace CertificatePictures
