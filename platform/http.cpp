#include "platform/http.h"

#include <winsock2.h>
#include <windows.h>
#include <winhttp.h>

#include <string>

#include "platform/classes.h"
#include "platform/httpurl.h"

namespace {

struct InternetHandle {
  HINTERNET h = nullptr;
  explicit InternetHandle(HINTERNET handle) : h(handle) {}
  ~InternetHandle() { if (h) WinHttpCloseHandle(h); }
  InternetHandle(const InternetHandle&) = delete;
  InternetHandle& operator=(const InternetHandle&) = delete;
};

// The URL has been checked to hold printable ASCII only, so widening byte by byte is exact.
std::wstring Widen(const std::string& s) { return std::wstring(s.begin(), s.end()); }

std::string Narrow(const std::wstring& s) {
  std::string out;
  for (wchar_t c : s) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

std::string Describe(DWORD code) {
  switch (code) {
    // Some WinHTTP builds (Wine's) pass the socket's own error codes through.
    case ERROR_WINHTTP_CANNOT_CONNECT:
    case WSAECONNREFUSED: return "the connection was refused";
    case ERROR_WINHTTP_TIMEOUT:
    case WSAETIMEDOUT: return "the time limit ran out";
    case ERROR_WINHTTP_NAME_NOT_RESOLVED: return "the host name could not be resolved";
    case ERROR_WINHTTP_CONNECTION_ERROR:
    case WSAECONNRESET:
    case WSAECONNABORTED: return "the connection was closed";
    case ERROR_WINHTTP_INVALID_SERVER_RESPONSE: return "no valid reply arrived";
    case ERROR_WINHTTP_REDIRECT_FAILED: return "the reply was a redirect";
    default: return Format("network error %lu", code);
  }
}

HttpReply Failed(std::string why) {
  HttpReply r;
  r.error = std::move(why);
  return r;
}

HttpReply FailedLast() { return Failed(Describe(GetLastError())); }

bool SetDword(HINTERNET h, DWORD option, DWORD value) {
  return WinHttpSetOption(h, option, &value, sizeof value) != FALSE;
}

bool QueryNumber(HINTERNET request, DWORD what, DWORD& value) {
  DWORD size = sizeof value;
  return WinHttpQueryHeaders(request, what | WINHTTP_QUERY_FLAG_NUMBER,
                             WINHTTP_HEADER_NAME_BY_INDEX, &value, &size,
                             WINHTTP_NO_HEADER_INDEX) != FALSE;
}

std::string QueryText(HINTERNET request, DWORD what) {
  DWORD size = 0;
  WinHttpQueryHeaders(request, what, WINHTTP_HEADER_NAME_BY_INDEX, WINHTTP_NO_OUTPUT_BUFFER,
                      &size, WINHTTP_NO_HEADER_INDEX);
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0) return {};
  std::wstring text(size / sizeof(wchar_t), L'\0');
  if (!WinHttpQueryHeaders(request, what, WINHTTP_HEADER_NAME_BY_INDEX, text.data(), &size,
                           WINHTTP_NO_HEADER_INDEX))
    return {};
  text.resize(size / sizeof(wchar_t));
  return Narrow(text);
}

} // namespace

HttpReply HttpGet(const std::string& url, const HttpLimits& limits) {
  HttpUrl parts;
  std::string bad = SplitHttpUrl(url, parts);
  if (!bad.empty()) return Failed(bad);

  InternetHandle session(WinHttpOpen(L"Velkmar/1.6", WINHTTP_ACCESS_TYPE_NO_PROXY,
                                     WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
  if (!session.h) return FailedLast();
  if (!WinHttpSetTimeouts(session.h, limits.resolveMs, limits.connectMs, limits.sendMs,
                          limits.receiveMs))
    return FailedLast();
  // A redirect is an answer of its own, never followed.
  if (!SetDword(session.h, WINHTTP_OPTION_REDIRECT_POLICY,
                WINHTTP_OPTION_REDIRECT_POLICY_NEVER))
    return FailedLast();

  InternetHandle connection(WinHttpConnect(session.h, Widen(parts.host).c_str(), parts.port, 0));
  if (!connection.h) return FailedLast();

  // The target goes out as built: no escaping of the path or the query.
  InternetHandle request(WinHttpOpenRequest(
      connection.h, L"GET", Widen(parts.target).c_str(), L"HTTP/1.1", WINHTTP_NO_REFERER,
      WINHTTP_DEFAULT_ACCEPT_TYPES,
      WINHTTP_FLAG_ESCAPE_DISABLE | WINHTTP_FLAG_ESCAPE_DISABLE_QUERY));
  if (!request.h) return FailedLast();
  if (!SetDword(request.h, WINHTTP_OPTION_DISABLE_FEATURE,
                WINHTTP_DISABLE_COOKIES | WINHTTP_DISABLE_REDIRECTS |
                    WINHTTP_DISABLE_AUTHENTICATION))
    return FailedLast();
  SetDword(request.h, WINHTTP_OPTION_AUTOLOGON_POLICY, WINHTTP_AUTOLOGON_SECURITY_LEVEL_HIGH);
  // The wait for the status line and headers has a limit of its own (90 s unless set).
  if (!SetDword(request.h, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, limits.receiveMs))
    return FailedLast();

  if (!WinHttpSendRequest(request.h, WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA,
                          0, 0, 0))
    return FailedLast();
  if (!WinHttpReceiveResponse(request.h, nullptr)) return FailedLast();

  HttpReply reply;
  DWORD status = 0;
  if (!QueryNumber(request.h, WINHTTP_QUERY_STATUS_CODE, status))
    return Failed("the reply had no status");
  reply.status = status;
  reply.reason = QueryText(request.h, WINHTTP_QUERY_STATUS_TEXT);

  char buffer[65536];
  for (;;) {
    DWORD got = 0;
    if (!WinHttpReadData(request.h, buffer, sizeof buffer, &got)) return FailedLast();
    if (got == 0) break;
    reply.body.append(buffer, got);
  }
  // A connection that closes early ends the body without an error: compare with the length
  // the service announced.
  DWORD announced = 0;
  if (QueryNumber(request.h, WINHTTP_QUERY_CONTENT_LENGTH, announced) &&
      reply.body.size() != announced)
    return Failed("the connection was closed before the whole reply arrived");

  reply.received = true;
  return reply;
}
