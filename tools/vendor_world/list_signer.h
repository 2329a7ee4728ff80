#pragma once
// The vendor's side of the signed lists: key pairs in minisign's formats
// (the secret key unencrypted, as `minisign -G -W` writes it), and a host's
// SHA256SUMS with its SHA256SUMS.minisig, which `minisign -Vm` and
// `sha256sum -c` accept.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/signed_list.h"

namespace lv::vendor {

inline constexpr const char* kSecretKeyName = "lvrepo.key";
inline constexpr const char* kPublicKeyName = "lvrepo.pub";

struct MinisignSecretKey {
  KeyId keyId{};
  std::array<std::uint8_t, 64> key{};  // libsodium's: seed then public key
  MinisignPublicKey publicKey() const;
};

// An unencrypted minisign secret key file; nullopt for anything else,
// including a password-protected key.
std::optional<MinisignSecretKey> parseSecretKey(std::string_view text);
std::string secretKeyText(const MinisignSecretKey& key, std::string_view comment);
std::string publicKeyText(const MinisignPublicKey& key, std::string_view comment);

// The development key pair's secret key, built in from its key file.
const MinisignSecretKey& developmentSecretKey();
MinisignSecretKey newSecretKey();
// Writes lvrepo.key and lvrepo.pub into `folder` (made when missing).
bool writeKeyPair(const std::filesystem::path& folder, std::string& error);
bool readSecretKey(const std::filesystem::path& file, MinisignSecretKey& key, std::string& error);

// A minisign signature file of `message` (prehashed, "ED").
std::string signatureText(const MinisignSecretKey& key, std::string_view message, std::string_view trustedComment);

// The SHA256SUMS text of every regular file below `root` but the list and
// its signature, sorted by path.
bool checksumListOf(const std::filesystem::path& root, std::string& list, std::string& error);
// Writes root/SHA256SUMS and root/SHA256SUMS.minisig.
bool writeSignedList(const std::filesystem::path& root, const MinisignSecretKey& key, std::string& error);

}  // namespace lv::vendor
