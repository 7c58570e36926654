/*
 * Builds a P-256 key, wraps its public half in an X.509 certificate signed with that same key, and
 * hands both to Qt as PEM text through memory buffers. Owning pointers hold the OpenSSL objects,
 * so every early return frees what was made before it.
 */
#include "mahjong/net/tls_identity.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <memory>

namespace {

template <typename T, void (*Free)(T*)> struct Deleter {
    void operator()(T* p) const { Free(p); }
};
using Key = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using Cert = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using Bio = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;

// BIO_get_mem_data only lends a pointer into the BIO's own buffer; the QByteArray copies it, so
// the result outlives the BIO.
QByteArray drain(BIO* bio) {
    char* data = nullptr;
    const long n = BIO_get_mem_data(bio, &data);
    return QByteArray(data, static_cast<qsizetype>(n));
}

} // namespace

std::optional<TlsIdentity> TlsIdentity::make(const QString& commonName) {
    Key key(EVP_EC_gen("P-256"));
    if (!key) {
        return std::nullopt;
    }
    Cert cert(X509_new());
    // The version field counts from zero, so 2 means X.509 v3.
    if (!cert || X509_set_version(cert.get(), 2) != 1) {
        return std::nullopt;
    }
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
    // Offsets are seconds from now; starting a day back tolerates a peer whose clock runs behind.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -24L * 3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 30L * 24 * 3600);
    X509_set_pubkey(cert.get(), key.get());
    X509_NAME* name = X509_get_subject_name(cert.get());
    const QByteArray cn = commonName.toUtf8().left(64);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char*>(cn.constData()),
                               static_cast<int>(cn.size()), -1, 0);
    // Issuer equal to subject makes it self-signed. Every field must be set before X509_sign,
    // whose signature covers them.
    X509_set_issuer_name(cert.get(), name);
    // Success returns the signature's length, not 1.
    if (X509_sign(cert.get(), key.get(), EVP_sha256()) <= 0) {
        return std::nullopt;
    }
    Bio keyPem(BIO_new(BIO_s_mem()));
    Bio certPem(BIO_new(BIO_s_mem()));
    if (!keyPem || !certPem ||
        PEM_write_bio_PrivateKey(keyPem.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) !=
            1 ||
        PEM_write_bio_X509(certPem.get(), cert.get()) != 1) {
        return std::nullopt;
    }
    TlsIdentity identity{QSslKey(drain(keyPem.get()), QSsl::Ec, QSsl::Pem),
                         QSslCertificate(drain(certPem.get()), QSsl::Pem)};
    // Qt reports PEM it cannot parse as a null object.
    if (identity.key.isNull() || identity.certificate.isNull()) {
        return std::nullopt;
    }
    return identity;
}
