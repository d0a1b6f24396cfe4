/*
 * Hashes strings and encrypts them under a password, using OpenSSL for the primitives. The hash
 * routines all end in digest(), after a length check and, for the hex variants, a conversion to
 * UTF-16LE. EncryptText packs salt, nonce, ciphertext and tag into one buffer and encodes it;
 * DecryptText takes the same layout apart, derives the key again from the stored salt and releases
 * the text only once the tag has matched. Failures are reported by exceptions, and the output
 * parameter is assigned only after the work has succeeded.
 */
#include "uCryptVx.h"

#include "StrUtilsVx.h"
#include <QByteArrayView>
#include <algorithm>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <memory>

const THashClassVx TDCP_sha1{"SHA1", "SHA1"};
const THashClassVx TDCP_sha256{"SHA256", "SHA256"};
const TCipherClassVx TDCP_rijndael{"Rijndael"};

namespace {

constexpr char kUnit[] = "uCryptVx";
constexpr char kPrefix[] = "kv1:";
constexpr int kSaltSize = 16;
constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;
constexpr int kKeySize = 32;
// The encrypted text does not record this count or the sizes above. Changing one of them makes
// texts encrypted earlier undecryptable, unless the prefix is changed too and the old form is
// still handled.
constexpr int kIterations = 600000;
// The longest encrypted text EncryptText can produce: a text of CryptInputLimit - 1 characters,
// each up to 3 bytes of UTF-8, plus salt, nonce and tag, in Base64 behind the prefix.
constexpr int kMaxCipherText
    = int(sizeof kPrefix) - 1 + 4 * ((kSaltSize + kNonceSize + kTagSize + 3 * (CryptInputLimit - 1) + 2) / 3);

// The limit itself is already too long: 4095 passes, 4096 throws. The unit is the caller's, bytes
// for the hash routines and characters for EncryptText; line is the caller's own line, so that the
// error points there.
void checkLength(qsizetype size, const char* algorithm, int line)
{
    if (size >= CryptInputLimit)
        throw EAssertionFailed(QStringLiteral("%1: Příliš dlouhý string!").arg(QLatin1String(algorithm)),
            QLatin1String(kUnit), line);
}

// Writes the low byte first whatever the byte order of the machine, so a digest is the same
// everywhere. For example "ě" (U+011B) becomes 1B 01, and a character outside the basic plane
// takes two units, four bytes.
QByteArray utf16le(const QString& s)
{
    QByteArray out;
    out.reserve(s.size() * 2);
    for (QChar c : s) {
        out.append(char(c.unicode() & 0xFF));
        out.append(char(c.unicode() >> 8));
    }
    return out;
}

// Hashes data in one update and wipes the context afterwards.
QByteArray digest(QByteArrayView data, const THashClassVx& hashClass)
{
    const EVP_MD* md = EVP_get_digestbyname(hashClass.DigestName);
    if (!md)
        throw Exception(QStringLiteral("Unknown hash algorithm %1").arg(QLatin1String(hashClass.Algorithm)));
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    QByteArray out(EVP_MD_get_size(md), '\0');
    unsigned int len = 0;
    // The context is tested first, and the chain stops at the first failing step, so no call
    // receives a null context.
    if (!ctx || EVP_DigestInit_ex(ctx.get(), md, nullptr) != 1
        || EVP_DigestUpdate(ctx.get(), data.data(), size_t(data.size())) != 1
        || EVP_DigestFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &len) != 1)
        throw Exception(QStringLiteral("Hashing with %1 failed").arg(QLatin1String(hashClass.Algorithm)));
    out.resize(int(len));
    return out;
}

// Wipes a key buffer when it goes out of scope.
struct KeyBuffer {
    unsigned char bytes[kKeySize] = {};
    // OPENSSL_cleanse is used because a plain memset on a dying object may be optimised away. As a
    // destructor it also runs when a later step throws.
    ~KeyBuffer() { OPENSSL_cleanse(bytes, sizeof bytes); }
};

// The same password and salt give the same key, which is how DecryptText gets back the key that
// EncryptText used. The salt must point to at least kSaltSize bytes.
void deriveKey(const QString& password, const unsigned char* salt, KeyBuffer& key)
{
    QByteArray pw = password.toUtf8();
    const int ok = PKCS5_PBKDF2_HMAC(
        pw.constData(), int(pw.size()), salt, kSaltSize, kIterations, EVP_sha256(), kKeySize, key.bytes);
    // Wiped before ok is tested, so the password copy is cleared on failure as well.
    OPENSSL_cleanse(pw.data(), size_t(pw.size()));
    if (ok != 1)
        throw Exception(QStringLiteral("Key derivation failed"));
}

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

CipherCtx newCipher()
{
    CipherCtx ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!ctx)
        throw Exception(QStringLiteral("Cipher context allocation failed"));
    return ctx;
}

// The class only supplies the algorithm name for the length error; both text routines run
// AES-256-GCM whichever class is passed.
const TCipherClassVx& cipherOf(const TCipherClassVx* c)
{
    return c ? *c : TDCP_rijndael;
}

// One message serves a missing prefix, bad Base64, a short blob and a failed tag check, so a
// caller cannot tell these cases apart.
ECryptVx cannotDecrypt()
{
    return ECryptVx(QStringLiteral("The text cannot be decrypted: the password is wrong or the "
                                   "encrypted text is damaged."));
}

} // namespace

void HashRaw(const QByteArray& aText, const THashClassVx& aHashClass, QByteArray& aDigest)
{
    checkLength(aText.size(), aHashClass.Algorithm, __LINE__);
    aDigest = digest(aText, aHashClass);
}

void Sha1Raw(const QByteArray& aText, QByteArray& aDigest)
{
    HashRaw(aText, TDCP_sha1, aDigest);
}

void HashHex(const QString& aText, const THashClassVx& aHashClass, QString& aHex)
{
    const QByteArray bytes = utf16le(aText);
    // Checked after the conversion, so the limit is in bytes: 2047 characters give 4094 and pass,
    // 2048 give 4096 and throw. IsTooLongToHash applies the same rule without converting and must
    // stay in step.
    checkLength(bytes.size(), aHashClass.Algorithm, __LINE__);
    aHex = BytesToHex(digest(bytes, aHashClass));
}

void Sha1Hex(const QString& aText, QString& aHex)
{
    HashHex(aText, TDCP_sha1, aHex);
}

QString Sha1Hex(const QString& aText)
{
    QString hex;
    Sha1Hex(aText, hex);
    return hex;
}

bool IsTooLongToHash(const QString& aText)
{
    return aText.size() * 2 >= CryptInputLimit;
}

void EncryptText(
    const QString& aText, const QString& aPassword, const TCipherClassVx* aCipherClass, QString& aResult)
{
    checkLength(aText.size(), cipherOf(aCipherClass).Algorithm, __LINE__);
    QByteArray plain = aText.toUtf8();
    // Sized once for all four parts, because the pointers below point into it and a later resize
    // would invalidate them. A text of 5 ASCII letters takes 16 + 12 + 5 + 16 = 49 bytes, which is
    // 68 Base64 characters, or 72 with the prefix.
    QByteArray blob(kSaltSize + kNonceSize + plain.size() + kTagSize, '\0');
    auto* salt = reinterpret_cast<unsigned char*>(blob.data());
    unsigned char* nonce = salt + kSaltSize;
    unsigned char* body = nonce + kNonceSize;
    unsigned char* tag = body + plain.size();
    // Salt and nonce lie next to each other, so one call fills both. Fresh values on each call
    // make the same text and password encrypt differently every time.
    if (RAND_bytes(salt, kSaltSize + kNonceSize) != 1)
        throw Exception(QStringLiteral("No random data for encryption"));
    KeyBuffer key;
    deriveKey(aPassword, salt, key);
    CipherCtx ctx = newCipher();
    int len = 0;
    int tail = 0;
    // The order matters: the cipher is chosen first, then the nonce length, and only then are key
    // and nonce set. The tag exists only after the final step.
    const bool ok = EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) == 1
        && EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, key.bytes, nonce) == 1
        && EVP_EncryptUpdate(ctx.get(), body, &len, reinterpret_cast<const unsigned char*>(plain.constData()),
               int(plain.size()))
            == 1
        && EVP_EncryptFinal_ex(ctx.get(), body + len, &tail) == 1
        && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, tag) == 1;
    OPENSSL_cleanse(plain.data(), size_t(plain.size()));
    if (!ok)
        throw Exception(QStringLiteral("Encryption failed"));
    aResult = QLatin1String(kPrefix) + QString::fromLatin1(blob.toBase64());
}

// A text longer than kMaxCipherText (16444 characters) raises EAssertionFailed from checkLength;
// other unusable input raises ECryptVx.
void DecryptText(
    const QString& aText, const QString& aPassword, const TCipherClassVx* aCipherClass, QString& aResult)
{
    // The limit is on the text that was encrypted; its encrypted form is longer.
    if (aText.size() > kMaxCipherText)
        checkLength(aText.size(), cipherOf(aCipherClass).Algorithm, __LINE__);
    if (!aText.startsWith(QLatin1String(kPrefix)))
        throw cannotDecrypt();
    const auto decoded = QByteArray::fromBase64Encoding(
        aText.mid(int(sizeof kPrefix) - 1).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // Exactly 44 bytes is valid: it is an encrypted empty text, with a body of 0 bytes.
    if (!decoded || decoded.decoded.size() < kSaltSize + kNonceSize + kTagSize)
        throw cannotDecrypt();
    const QByteArray& blob = decoded.decoded;
    const auto* salt = reinterpret_cast<const unsigned char*>(blob.constData());
    const unsigned char* nonce = salt + kSaltSize;
    const unsigned char* body = nonce + kNonceSize;
    const int bodySize = int(blob.size()) - kSaltSize - kNonceSize - kTagSize;
    // Copied because the OpenSSL control call takes a non-const pointer, while blob is read-only.
    unsigned char tag[kTagSize];
    std::copy(body + bodySize, body + bodySize + kTagSize, tag);
    KeyBuffer key;
    deriveKey(aPassword, salt, key);
    CipherCtx ctx = newCipher();
    QByteArray plain(bodySize, '\0');
    auto* out = reinterpret_cast<unsigned char*>(plain.data());
    int len = 0;
    int tail = 0;
    // EVP_DecryptUpdate already writes plaintext before anything is verified; EVP_DecryptFinal_ex
    // compares the tag, which must be set by then. Until ok is known the buffer must not be used,
    // and on failure it is wiped.
    const bool ok = EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) == 1
        && EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, key.bytes, nonce) == 1
        && EVP_DecryptUpdate(ctx.get(), out, &len, body, bodySize) == 1
        && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag) == 1
        && EVP_DecryptFinal_ex(ctx.get(), out + len, &tail) == 1;
    if (!ok) {
        OPENSSL_cleanse(plain.data(), size_t(plain.size()));
        throw cannotDecrypt();
    }
    aResult = QString::fromUtf8(plain.constData(), len + tail);
    OPENSSL_cleanse(plain.data(), size_t(plain.size()));
}
