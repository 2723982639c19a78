/*
 * Builds X.509 certificates in memory with OpenSSL: the constructor makes a self-signed CA, and
 * Issue makes a fresh key and a server certificate signed by that CA. Both follow the same path of
 * NewKey, NewCert, AddExtension, Sign and ToPem. Signing has to come after the last extension,
 * because the signature covers the certificate's whole content. The serial counter is shared by
 * all CAs of the process.
 */
#include "ThrowawayCa.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <stdexcept>

// Named (not anonymous) because CThrowawayCa::Impl holds them.
namespace throwawayca {

// Lets unique_ptr release OpenSSL's objects through their own free functions, also when a later
// step throws.
struct KeyDeleter {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertDeleter {
    void operator()(X509* cert) const { X509_free(cert); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyDeleter>;
using CertPtr = std::unique_ptr<X509, CertDeleter>;

}  // namespace throwawayca

namespace {

using throwawayca::CertPtr;
using throwawayca::KeyPtr;

// Atomic, so CAs used on different threads still draw distinct serials; two certificates of one
// issuer must not share a number.
std::atomic<long> g_serial{1};

KeyPtr NewKey() {
    KeyPtr key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
    if (!key) throw std::runtime_error("throwaway CA: key generation failed");
    return key;
}

// The context carries both certificates because values such as "hash" and "keyid:always" are
// computed from them. The subject's public key must therefore be set before "hash", and the issuer
// must already have its subject key identifier before "keyid:always".
void AddExtension(X509* cert, X509* issuer, int nid, const std::string& value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
    if (ext == nullptr) throw std::runtime_error("throwaway CA: bad extension " + value);
    // X509_add_ext stores a copy, so the extension made here is still ours to free; -1 appends it
    // at the end.
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

// A certificate for `key` named `commonName`; `issuer` null makes it self-signed.
CertPtr NewCert(EVP_PKEY* key, const std::string& commonName, X509* issuer) {
    CertPtr cert(X509_new());
    // The field counts from zero, so 2 means X.509 version 3, the version that allows extensions.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), g_serial++);
    // Starting an hour in the past tolerates a peer whose clock is somewhat behind; the
    // certificate runs out 24 hours after it is made.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0);
    // For a self-signed certificate the issuer name is its own subject, so the common name has to
    // be added before this point.
    X509* signer = issuer != nullptr ? issuer : cert.get();
    X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
    return cert;
}

// X509_sign returns the signature's size, hence the test for a positive number and not for 1.
void Sign(X509* cert, EVP_PKEY* key) {
    if (X509_sign(cert, key, EVP_sha256()) <= 0) throw std::runtime_error("throwaway CA: signing failed");
}

// `write` fills a memory BIO. The data pointer leads into the BIO's own buffer, so the text is
// copied into the string before the BIO is freed.
template <class Write>
std::string ToPem(Write write) {
    BIO* bio = BIO_new(BIO_s_mem());
    write(bio);
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    std::string pem(data, static_cast<size_t>(size));
    BIO_free(bio);
    return pem;
}

}  // namespace

// The PEM text is kept so that CertPem can return a reference, which is valid as long as the CA
// object lives.
struct CThrowawayCa::Impl {
    throwawayca::KeyPtr key;
    throwawayca::CertPtr cert;
    std::string certPem;
};

// The certificate is passed as its own issuer throughout. The subject key identifier added here is
// what Issue's authority key identifier refers to.
CThrowawayCa::CThrowawayCa(const std::string& commonName) : m_impl(std::make_unique<Impl>()) {
    m_impl->key = NewKey();
    m_impl->cert = NewCert(m_impl->key.get(), commonName, nullptr);
    AddExtension(m_impl->cert.get(), m_impl->cert.get(), NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(m_impl->cert.get(), m_impl->cert.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
    AddExtension(m_impl->cert.get(), m_impl->cert.get(), NID_subject_key_identifier, "hash");
    Sign(m_impl->cert.get(), m_impl->key.get());
    m_impl->certPem = ToPem([&](BIO* bio) { PEM_write_bio_X509(bio, m_impl->cert.get()); });
}

// Defined here because unique_ptr needs the complete Impl to destroy it, and the header only
// declares that type.
CThrowawayCa::~CThrowawayCa() = default;

const std::string& CThrowawayCa::CertPem() const { return m_impl->certPem; }

CThrowawayCa::Issued CThrowawayCa::Issue(const std::vector<std::string>& dnsNames, const std::vector<std::string>& ipAddresses) const {
    KeyPtr key = NewKey();
    const std::string commonName = !dnsNames.empty() ? dnsNames.front() : !ipAddresses.empty() ? ipAddresses.front() : "server";
    CertPtr cert = NewCert(key.get(), commonName, m_impl->cert.get());
    std::string alt;
    auto add = [&alt](const char* kind, const std::string& value) {
        if (!alt.empty()) alt += ',';
        alt += kind;
        alt += value;
    };
    for (const auto& dns : dnsNames) add("DNS:", dns);
    for (const auto& ip : ipAddresses) add("IP:", ip);
    AddExtension(cert.get(), m_impl->cert.get(), NID_basic_constraints, "critical,CA:FALSE");
    AddExtension(cert.get(), m_impl->cert.get(), NID_ext_key_usage, "serverAuth");
    AddExtension(cert.get(), m_impl->cert.get(), NID_authority_key_identifier, "keyid:always");
    if (!alt.empty()) AddExtension(cert.get(), m_impl->cert.get(), NID_subject_alt_name, alt);
    // Signed with the CA's key; the new key only supplies the public half inside the certificate.
    Sign(cert.get(), m_impl->key.get());
    Issued issued;
    issued.certPem = ToPem([&](BIO* bio) { PEM_write_bio_X509(bio, cert.get()); });
    // No cipher or passphrase is given, so the private key's PEM is unencrypted.
    issued.keyPem = ToPem([&](BIO* bio) { PEM_write_bio_PrivateKey(bio, key.get(), nullptr, nullptr, 0, nullptr, nullptr); });
    return issued;
}
