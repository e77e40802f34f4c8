// Splitting an "http://host[:port]/path?query" address into what a request needs.
#pragma once
#include <string>
#include <string_view>

struct HttpUrl {
  std::string host;
  unsigned short port = 80;
  std::string target;  // path and query exactly as written ("/" when the URL has none)
};

// Fills `out` and returns an empty string, or returns why the URL cannot be requested: a
// scheme other than http, a missing host, a bad port, credentials in the address, or a byte
// that cannot stand in a request line (controls, space, bytes above 0x7E).
std::string SplitHttpUrl(std::string_view url, HttpUrl& out);
