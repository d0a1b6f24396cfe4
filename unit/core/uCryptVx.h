#pragma once
// String hashing and encryption: a digest of a string as raw bytes or upper-case hex,
// the length test the hash routines need, and password encryption of a string.
//
// Encrypted text format: "kv1:" + Base64(salt[16] | nonce[12] | ciphertext | tag[16]); the key
// comes from the password (UTF-8) by PBKDF2-HMAC-SHA256 over the salt, the cipher is
// AES-256-GCM. A wrong password or an altered text raises ECryptVx.

#include "core/Exceptions.h"
#include <QByteArray>
#include <QString>

// A hash algorithm ("hash class").
struct THashClassVx {
    const char* Algorithm; // the name the algorithm reports ("SHA1")
    const char* DigestName; // the digest's name in the crypto library
};
extern const THashClassVx TDCP_sha1;
extern const THashClassVx TDCP_sha256;

// A block cipher ("cipher class"); nullptr stands for TDCP_rijndael.
struct TCipherClassVx {
    const char* Algorithm;
};
extern const TCipherClassVx TDCP_rijndael;

// Encrypted text that cannot be decrypted (wrong password, altered or foreign text).
KV_DECLARE_EXCEPTION(ECryptVx, Exception)

// Inputs of the hash routines must be shorter than this many bytes, of the cipher routines
// shorter than this many characters.
inline constexpr int CryptInputLimit = 4096;

// The digest of the 8-bit text's bytes, one byte per character (20 for SHA-1).
void HashRaw(const QByteArray& aText, const THashClassVx& aHashClass, QByteArray& aDigest);
void Sha1Raw(const QByteArray& aText, QByteArray& aDigest);
// The digest of the text's UTF-16LE bytes as upper-case hex.
void HashHex(const QString& aText, const THashClassVx& aHashClass, QString& aHex);
void Sha1Hex(const QString& aText, QString& aHex);
QString Sha1Hex(const QString& aText);
// True when the text's UTF-16LE encoding has 4096 bytes or more.
bool IsTooLongToHash(const QString& aText);

void EncryptText(
    const QString& aText, const QString& aPassword, const TCipherClassVx* aCipherClass, QString& aResult);
void DecryptText(
    const QString& aText, const QString& aPassword, const TCipherClassVx* aCipherClass, QString& aResult);
