// A throwaway certificate authority made at test time (EC P-256 keys, SHA-256 signatures), so
// the TLS link is tested with real certificates and no files of our own are checked in.
#pragma once

#include <memory>
#include <string>
#include <vector>

class CTestCa {
public:
    // A server certificate and its key, both PEM.
    struct Issued {
        std::string certPem;
        std::string keyPem;
    };

    explicit CTestCa(const std::string& commonName = "lumen test CA");
    ~CTestCa();
    CTestCa(const CTestCa&) = delete;
    CTestCa& operator=(const CTestCa&) = delete;

    const std::string& CertPem() const;
    // A certificate for the given names (subjectAltName DNS entries) and addresses (IP entries).
    Issued Issue(const std::vector<std::string>& dnsNames, const std::vector<std::string>& ipAddresses) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
