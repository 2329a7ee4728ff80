#pragma once
// Holding a download against its host's signed list under the run's policy
// (AppContext::trust). The list and its signature are fetched once a run and
// host, and kept in the cache beside the installer, so that a copy of the
// installer with its cache verifies without the server.
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/app_context.h"
#include "engine/signed_list.h"

namespace lv {

inline constexpr const char* kSignedListsFolder = "SignedLists";
// The texts that a refused download puts into "Error. Unable to download file - %s".
inline constexpr const char* kFileDoesNotMatchText = "the file does not match the vendor's signed list";
inline constexpr const char* kFileNotListedText = "the file is not in the vendor's signed list";
inline constexpr const char* kListUntrustedText = "the vendor's signed list does not verify with a trusted key";
inline constexpr const char* kNoListText = "the server has no signed list of its files";

// One host's list as this run knows it.
struct HostList {
  enum State { Valid, Missing, Untrusted };
  State state = Missing;
  std::unordered_map<std::string, Sha256> entries;
};

// The judge of one download.
class DownloadCheck {
 public:
  // Verifies nothing: the policy is off or the URL names no host.
  DownloadCheck() = default;
  // Fetches the host's list when this run has not yet.
  static DownloadCheck forUrl(AppContext& context, std::string_view url, const std::atomic<bool>& abort);

  bool active() const { return list_ != nullptr; }
  // The refusal known before any byte is fetched: an untrusted list, or none
  // (or no entry for the file) under Require.
  std::optional<std::string> refusalBeforeTransfer() const;
  // The refusal of a file with this SHA-256, or nothing when it may be used.
  std::optional<std::string> judge(const Sha256& hash) const;
  // The same for a file already on disk (read once, here).
  std::optional<std::string> judgeFile(platform::Files& files, std::string_view path) const;

 private:
  VerifyPolicy policy_ = VerifyPolicy::Off;
  std::shared_ptr<const HostList> list_;
  std::string url_;
  std::string listPath_;
};

// The public keys of this run: the development key and the extra ones.
std::vector<MinisignPublicKey> trustedKeys(const DownloadTrust& trust);

// Parses a value of --verify ("require", "prefer", "off").
std::optional<VerifyPolicy> verifyPolicyNamed(std::string_view name);

}  // namespace lv
