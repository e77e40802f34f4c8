/*
 * Turns a host and a user's credentials into complete URL strings; it only puts text together and
 * sends no request. ServiceBaseUrlForHost makes the base, CredentialsUrl adds the encoded e-mail
 * and password for the endpoints, and Join appends a bare path for the pages. ServiceBaseUrl is a
 * mutable global, but the builders do not read it: they take their base as an argument.
 */
#include "client/service.h"

#ifndef VELKMAR_SERVICE_HOST
#define VELKMAR_SERVICE_HOST "www.velkmar.com"
#endif

// Set during static initialisation, so static initialisers in another source file must not rely on
// it being constructed yet.
std::string ServiceBaseUrl = ServiceBaseUrlForHost("");

const char* DefaultServiceHost() { return VELKMAR_SERVICE_HOST; }

std::string ServiceBaseUrlForHost(std::string_view host) {
  std::string url = "http://";
  url += host.empty() ? std::string_view(DefaultServiceHost()) : host;
  return url;
}

std::string PercentEncode(std::string_view value) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(value.size() * 3);
  for (char ch : value) {
    // Unsigned, so that a byte above 127 gives valid indexes into hex: byte 0xE9 becomes "%E9".
    unsigned char c = static_cast<unsigned char>(ch);
    bool kept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                c == '-' || c == '.' || c == '_' || c == '~' || c == '@';
    if (kept) {
      out += ch;
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 0x0F];
    }
  }
  return out;
}

namespace {

std::string Join(std::string_view base, std::string_view path) {
  std::string url(base);
  url += path;
  return url;
}

std::string CredentialsUrl(std::string_view base, std::string_view endpoint,
                           std::string_view email, std::string_view password) {
  // Join adds no separator, so base must not end in a slash: the endpoint brings its own.
  std::string url = Join(base, endpoint);
  url += "?email=";
  url += PercentEncode(email);
  url += "&pass=";
  url += PercentEncode(password);
  return url;
}

} // namespace

std::string AccountCheckUrl(std::string_view base, std::string_view email,
                            std::string_view password) {
  return CredentialsUrl(base, "/checkreg.php", email, password);
}

std::string ServerListUrl(std::string_view base, std::string_view email,
                          std::string_view password) {
  return CredentialsUrl(base, "/serv.php", email, password);
}

std::string AccountPageUrl(std::string_view base, std::string_view email,
                           std::string_view password) {
  return CredentialsUrl(base, "/info.php", email, password) + "&ver=1&cl=2";
}

std::string SiteRootUrl(std::string_view base) { return Join(base, "/"); }
std::string RegisterPageUrl(std::string_view base) { return Join(base, "/register.html"); }
std::string ForgotPageUrl(std::string_view base) { return Join(base, "/forgot.html"); }
std::string FaqPageUrl(std::string_view base) { return Join(base, "/faq.html"); }

// Unlike the site paths, these names have no leading slash, so pageBase has to end in one.
std::string WelcomePageUrl(std::string_view pageBase) { return Join(pageBase, "welcome.html"); }
std::string NoConnectionPageUrl(std::string_view pageBase) {
  return Join(pageBase, "noconnection.html");
}
