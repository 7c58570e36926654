#pragma once

#include <QSslCertificate>
#include <QSslKey>
#include <QString>

#include <optional>

// The host's key and self-signed certificate, made in memory at start and never written
// anywhere. The certificate proves nothing about who the host is (nobody vouches for it): it
// only lets the connection be encrypted. The join code is what keeps strangers out.
struct TlsIdentity {
    QSslKey key;
    QSslCertificate certificate;

    // A fresh P-256 key and a certificate for `commonName` valid from a day ago for 30 days;
    // nothing when OpenSSL fails.
    static std::optional<TlsIdentity> make(const QString& commonName);
};
