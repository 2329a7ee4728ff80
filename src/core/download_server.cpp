/*
 * Chooses the two server base URLs. A given option comes first, then a non-empty environment
 * variable, then the default. Trailing slashes are trimmed.
 */
#include "core/download_server.h"

#include <cstdlib>

namespace lv::download_server {

std::string normalizeBaseUrl(std::string_view url) {
  std::string out(url);
  while (!out.empty() && out.back() == '/') out.pop_back();
  return out;
}

namespace {
std::string pick(std::string_view option, const char* variable, const char* fallback) {
  if (!option.empty()) return normalizeBaseUrl(option);
  if (const char* v = std::getenv(variable); v && *v) return normalizeBaseUrl(v);
  // Defaults are returned exactly as written, without trimming.
  return fallback;
}
}  // namespace

ServerUrls resolveServerUrls(std::string_view mainOption, std::string_view secondOption) {
  return {pick(mainOption, kMainServerVariable, kDefaultMainServer),
          pick(secondOption, kSecondServerVariable, kDefaultSecondServer)};
}

}  // namespace lv::download_server
