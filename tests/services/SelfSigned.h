#pragma once
// A throw-away certificate for 127.0.0.1, made fresh for each test run.

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <string>

namespace housie::curl::testing {

class SelfSigned {
  public:
    SelfSigned();
    ~SelfSigned();
    SelfSigned(const SelfSigned&) = delete;
    SelfSigned& operator=(const SelfSigned&) = delete;

    X509* Certificate() const { return cert_; }
    EVP_PKEY* Key() const { return key_; }
    // The certificate as PEM text, to trust it.
    std::string Pem() const;

  private:
    EVP_PKEY* key_ = nullptr;
    X509* cert_ = nullptr;
};

}  // namespace housie::curl::testing
