// A throwaway certificate authority made at run time (EC P-256 keys, SHA-256 signatures): the
// demo server and the tests' scripted peer present real certificates, and no key or certificate
// of ours is ever kept in the tree.
#pragma once

#include <memory>
#include <string>
#include <vector>

class CThrowawayCa {
public:
    // A server certificate and its key, both PEM.
    struct Issued {
        std::string certPem;
        std::string keyPem;
    };

    explicit CThrowawayCa(const std::string& commonName = "lumen throwaway CA");
    ~CThrowawayCa();
    CThrowawayCa(const CThrowawayCa&) = delete;
    CThrowawayCa& operator=(const CThrowawayCa&) = delete;

    const std::string& CertPem() const;
    // A certificate for the given names (subjectAltName DNS entries) and addresses (IP entries).
    Issued Issue(const std::vector<std::string>& dnsNames, const std::vector<std::string>& ipAddresses) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
