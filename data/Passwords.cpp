/*
 * Turns passwords into libsodium password-hash strings and checks typed text against them. The
 * library is started once, on first use. An empty password maps to an empty verifier.
 */
#include "data/Passwords.h"

#include <sodium.h>
#include <stdexcept>

namespace {

// sodium_init's result is cached in a static, so a failed start throws on every call.
void initSodium()
{
    static const bool ready = sodium_init() >= 0;
    if (!ready) throw std::runtime_error("The password library could not be started");
}

}  // namespace

QString Passwords::makeVerifier(const QString& password)
{
    if (password.isEmpty()) return QStringLiteral("");  // empty, not null: text columns hold no NULLs
    initSodium();
    const QByteArray secret = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    // The output string carries the salt and limits, so matches needs nothing else.
    if (crypto_pwhash_str(out, secret.constData(), secret.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("Not enough memory to store the password safely");
    return QString::fromLatin1(out);
}

bool Passwords::matches(const QString& verifier, const QString& typed)
{
    // An empty verifier matches only empty text, and empty text never matches a real verifier.
    if (verifier.isEmpty()) return typed.isEmpty();
    if (typed.isEmpty()) return false;
    initSodium();
    const QByteArray v = verifier.toLatin1();
    const QByteArray secret = typed.toUtf8();
    return crypto_pwhash_str_verify(v.constData(), secret.constData(), secret.size()) == 0;
}
