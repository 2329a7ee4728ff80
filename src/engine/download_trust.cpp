#include "engine/download_trust.h"

#include <cctype>

#include "core/installer_constants.h"
#include "engine/custom_session.h"
#include "platform/log.h"
#include "platform/text.h"
#include "platform/win_types.h"

namespace lv {

namespace {

constexpr std::size_t kLongestList = 16 * 1024 * 1024;
constexpr std::size_t kLongestSignature = 4096;
constexpr std::size_t kHashPiece = 64 * 1024;

// The body of `path` on the host of `url`, when it answers 200 with at most
// `longest` bytes.
std::optional<std::string> fetchSmall(platform::ParsedUrl url, const char* path, std::size_t longest,
                                      const std::atomic<bool>& abort) {
  url.object = std::string("/") + path;
  CCustomSession session(abort);
  platform::HttpTransport& connection = session.connection();
  if (connection.open(url) != platform::HttpTransport::Result::Ok || connection.status() != 200) return std::nullopt;
  std::string body;
  const auto result = connection.receive([&](std::string_view data) {
    if (body.size() + data.size() > longest) return false;
    body.append(data);
    return true;
  });
  if (result != platform::HttpTransport::Result::Ok) return std::nullopt;
  return body;
}

// The folder of the cache that keeps one host's list; empty without an
// application folder. The host and port alone name it, so it is a plain name.
std::string cacheFolder(const AppContext& context, const platform::ParsedUrl& url) {
  if (context.appPath.empty()) return {};
  std::string host;
  for (char c : url.server) host += (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-') ? c : '_';
  return format("%s\\%s\\%s\\%s_%u", context.appPath, std::string(kInstallDataFolder), std::string(kSignedListsFolder),
                host, url.port);
}

HostList judgeTexts(const DownloadTrust& trust, const std::string& list, const std::string& signatureText) {
  HostList out;
  out.state = HostList::Untrusted;
  const auto signature = parseSignature(signatureText);
  if (!signature || !signatureVerifies(*signature, list, trustedKeys(trust))) return out;
  auto entries = parseChecksumList(list);
  if (!entries) return out;
  out.state = HostList::Valid;
  out.entries = std::move(*entries);
  return out;
}

// Fetches the host's list and signature, keeps them in the cache, and falls
// back to the cached pair when the server gives none.
HostList loadHostList(AppContext& context, const platform::ParsedUrl& url, const std::string& hostUrl,
                      const std::atomic<bool>& abort) {
  platform::Files& files = context.files();
  const std::string folder = cacheFolder(context, url);
  const std::string listFile = folder.empty() ? "" : format("%s\\%s", folder, std::string(kSignedListName));
  const std::string signatureFile = folder.empty() ? "" : format("%s\\%s", folder, std::string(kSignatureName));
  auto list = fetchSmall(url, kSignedListName, kLongestList, abort);
  auto signature = list ? fetchSmall(url, kSignatureName, kLongestSignature, abort) : std::nullopt;
  // A server that answers every path (an error page with status 200) has no
  // list: only a text in minisign's signature format makes one. One that is
  // but does not verify is a tampered list, never taken for none.
  if (signature && !parseSignature(*signature)) {
    platform::logEvent("verify", hostUrl + ": " + kSignatureName + " is no minisign signature; taken as no list");
    list.reset();
    signature.reset();
  }
  std::string origin = hostUrl;
  if (list && signature) {
    if (!folder.empty() && context.canWriteAppFolder && files.createDirectories(folder)) {
      files.writeFile(listFile, *list);
      files.writeFile(signatureFile, *signature);
    }
  } else if (!folder.empty()) {
    std::string cachedList;
    std::string cachedSignature;
    if (files.readFile(listFile, cachedList) && files.readFile(signatureFile, cachedSignature)) {
      list = std::move(cachedList);
      signature = std::move(cachedSignature);
      origin = platform::userVisiblePath(folder);
    }
  }
  if (!list || !signature) {
    platform::logEvent("verify", hostUrl + ": the server has no signed list");
    return {};
  }
  HostList out = judgeTexts(*context.trust, *list, *signature);
  if (out.state == HostList::Valid) {
    platform::logEvent("verify", format("%s: signed list of %zu files verified (%s)", hostUrl, out.entries.size(),
                                        origin));
  } else {
    platform::logEvent("verify", hostUrl + ": the signed list does not verify with a trusted key (" + origin +
                                     "); every download from this host fails");
  }
  return out;
}

}  // namespace

std::vector<MinisignPublicKey> trustedKeys(const DownloadTrust& trust) {
  std::vector<MinisignPublicKey> keys{developmentPublicKey()};
  for (const auto& text : trust.extraKeys) {
    if (auto key = parsePublicKey(text)) keys.push_back(*key);
  }
  return keys;
}

std::optional<VerifyPolicy> verifyPolicyNamed(std::string_view name) {
  if (name == "require") return VerifyPolicy::Require;
  if (name == "prefer") return VerifyPolicy::Prefer;
  if (name == "off") return VerifyPolicy::Off;
  return std::nullopt;
}

DownloadCheck DownloadCheck::forUrl(AppContext& context, std::string_view url, const std::atomic<bool>& abort) {
  DownloadCheck check;
  DownloadTrust& trust = *context.trust;
  if (trust.policy == VerifyPolicy::Off) return check;
  platform::ParsedUrl parsed;
  if (!platform::parseUrl(url, parsed) || parsed.scheme != "http") return check;
  const std::string hostUrl = format("http://%s:%u", parsed.server, parsed.port);
  {
    // Held while the list is fetched: a second download from the host waits
    // for the one fetch rather than making its own.
    std::lock_guard lock(trust.mutex);
    auto& slot = trust.lists[toLower(hostUrl)];
    if (slot) {
      check.list_ = std::static_pointer_cast<const HostList>(slot);
    } else {
      check.list_ = std::make_shared<const HostList>(loadHostList(context, parsed, hostUrl, abort));
      // A fetch cut short by an abort says nothing about the host: the next
      // download fetches again. The download itself stops at the flag.
      if (!abort.load()) slot = check.list_;
    }
  }
  check.policy_ = trust.policy;
  check.url_ = std::string(url);
  check.listPath_ = parsed.object.substr(parsed.object.starts_with('/') ? 1 : 0);
  return check;
}

std::optional<std::string> DownloadCheck::refusalBeforeTransfer() const {
  if (!list_) return std::nullopt;
  std::optional<std::string> refusal;
  if (list_->state == HostList::Untrusted) {
    refusal = kListUntrustedText;
  } else if (policy_ == VerifyPolicy::Require && list_->state == HostList::Missing) {
    refusal = kNoListText;
  } else if (policy_ == VerifyPolicy::Require && !list_->entries.contains(listPath_)) {
    refusal = kFileNotListedText;
  }
  if (refusal) platform::logEvent("verify", url_ + ": refused: " + *refusal);
  return refusal;
}

std::optional<std::string> DownloadCheck::judge(const Sha256& hash) const {
  if (!list_) return std::nullopt;
  if (auto refusal = refusalBeforeTransfer()) return refusal;
  if (list_->state == HostList::Missing) {
    platform::logEvent("verify", url_ + ": not checked: the server has no signed list");
    return std::nullopt;
  }
  const auto entry = list_->entries.find(listPath_);
  if (entry == list_->entries.end()) {
    platform::logEvent("verify", url_ + ": not checked: " + kFileNotListedText);
    return std::nullopt;
  }
  if (entry->second != hash) {
    platform::logEvent("verify", url_ + ": refused: " + kFileDoesNotMatchText + " (sha256 " +
                                     toHex(hash.data(), hash.size()) + ", listed " +
                                     toHex(entry->second.data(), entry->second.size()) + ")");
    return std::string(kFileDoesNotMatchText);
  }
  platform::logEvent("verify", url_ + ": matches the vendor's signed list");
  return std::nullopt;
}

std::optional<std::string> DownloadCheck::judgeFile(platform::Files& files, std::string_view path) const {
  if (!list_) return std::nullopt;
  platform::FileHandle file = files.createFile(path, win::GENERIC_READ, win::OPEN_EXISTING);
  Sha256Hasher hasher;
  std::string buffer(kHashPiece, '\0');
  long long got = file.valid() ? 0 : -1;
  while (file.valid() && (got = file.read(buffer.data(), buffer.size())) > 0) {
    hasher.update(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
  }
  // An unreadable file is judged as an empty one, which no list holds.
  if (got < 0) return judge(Sha256Hasher().finish());
  return judge(hasher.finish());
}

}  // namespace lv
