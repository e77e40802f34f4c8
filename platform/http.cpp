#include "platform/http.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

#include "platform/classes.h"
#include "platform/httpurl.h"

// The request is our own over a plain socket, so that the reply's framing (its Content-Length,
// or its chunks up to the last one) is checked here: a reply cut off anywhere fails, which a
// library that reads an early close of a chunked reply as its end would not tell us.

namespace {

constexpr size_t kMaxHead = 64 * 1024;  // status line and headers together
constexpr int kReadSize = 64 * 1024;

const char* const kClosedEarly = "the connection was closed before the whole reply arrived";
const char* const kInvalid = "no valid reply arrived";
const char* const kTimedOut = "the time limit ran out";

// Ends the request with a few words on why.
struct Failure {
  std::string why;
};

[[noreturn]] void Fail(std::string why) { throw Failure{std::move(why)}; }

std::string Describe(int code) {
  switch (code) {
    case WSAECONNREFUSED: return "the connection was refused";
    case WSAETIMEDOUT: return kTimedOut;
    case WSAHOST_NOT_FOUND:
    case WSANO_DATA:
    case WSATRY_AGAIN:
    case WSANO_RECOVERY: return "the host name could not be resolved";
    case WSAECONNRESET:
    case WSAECONNABORTED:
    case WSAENETRESET:
    case WSAESHUTDOWN: return "the connection was closed";
    case WSAENETUNREACH:
    case WSAEHOSTUNREACH: return "the service's network cannot be reached";
    default: return Format("network error %d", code);
  }
}

// The time a request may still take: each step's own limit, and never past the whole
// request's end.
class Deadline {
public:
  explicit Deadline(int totalMs) : FBegun(GetTickCount()), FTotal(std::max(totalMs, 0)) {}
  // Milliseconds for a step with this limit of its own; fails once the request's time is up.
  DWORD For(int stepMs) const {
    DWORD gone = GetTickCount() - FBegun;
    if (gone >= FTotal) Fail(kTimedOut);
    DWORD left = FTotal - gone;
    return stepMs > 0 ? std::min<DWORD>(left, static_cast<DWORD>(stepMs)) : left;
  }

private:
  DWORD FBegun;
  DWORD FTotal;
};

struct WinsockUse {
  WinsockUse() {
    WSADATA data;
    int rc = WSAStartup(MAKEWORD(2, 2), &data);
    if (rc != 0) Fail(Describe(rc));
  }
  ~WinsockUse() { WSACleanup(); }
};

struct AddressList {
  addrinfo* head = nullptr;
  ~AddressList() { if (head) freeaddrinfo(head); }
};

// The name lookup has no time limit of its own, so it runs on a thread that is left to finish
// by itself when the request stops waiting for it.
void Resolve(const std::string& host, unsigned short port, DWORD waitMs, AddressList& out) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  const std::string service = std::to_string(port);
  // An address written as numbers needs no lookup.
  addrinfo numeric = hints;
  numeric.ai_flags = AI_NUMERICHOST;
  if (getaddrinfo(host.c_str(), service.c_str(), &numeric, &out.head) == 0) return;
  out.head = nullptr;

  struct Lookup {
    std::mutex lock;
    std::condition_variable done;
    bool finished = false, abandoned = false;
    int rc = 0;
    addrinfo* result = nullptr;
  };
  auto lookup = std::make_shared<Lookup>();
  try {
    std::thread([lookup, host, service, hints] {
      WSADATA data;
      bool started = WSAStartup(MAKEWORD(2, 2), &data) == 0;
      addrinfo* result = nullptr;
      int rc = getaddrinfo(host.c_str(), service.c_str(), &hints, &result);
      if (started) WSACleanup();
      std::lock_guard<std::mutex> guard(lookup->lock);
      if (lookup->abandoned) {
        if (rc == 0) freeaddrinfo(result);
        return;
      }
      lookup->rc = rc;
      lookup->result = rc == 0 ? result : nullptr;
      lookup->finished = true;
      lookup->done.notify_all();
    }).detach();
  } catch (const std::system_error&) {
    Fail("the name lookup could not be started");
  }
  std::unique_lock<std::mutex> guard(lookup->lock);
  if (!lookup->done.wait_for(guard, std::chrono::milliseconds(waitMs),
                             [&] { return lookup->finished; })) {
    lookup->abandoned = true;
    Fail(kTimedOut);
  }
  if (lookup->rc != 0) Fail(Describe(lookup->rc));
  out.head = lookup->result;
}

// One connected socket, read through a buffer.
class Connection {
public:
  Connection(const AddressList& addresses, const Deadline& deadline, const HttpLimits& limits)
      : FDeadline(deadline), FLimits(limits) {
    int lastError = WSAECONNREFUSED;
    for (addrinfo* a = addresses.head; a; a = a->ai_next) {
      SOCKET s = socket(a->ai_family, a->ai_socktype, a->ai_protocol);
      if (s == INVALID_SOCKET) {
        lastError = WSAGetLastError();
        continue;
      }
      u_long nonBlocking = 1;
      ioctlsocket(s, FIONBIO, &nonBlocking);
      if (connect(s, a->ai_addr, static_cast<int>(a->ai_addrlen)) == 0) {
        FSocket = s;
        return;
      }
      int rc = WSAGetLastError();
      if (rc == WSAEWOULDBLOCK) {
        try {
          rc = WaitFor(s, false, FDeadline.For(FLimits.connectMs));
        } catch (...) {
          closesocket(s);
          throw;
        }
        if (rc == 0) {
          int error = 0;
          int size = sizeof error;
          getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size);
          rc = error;
        }
        if (rc == 0) {
          FSocket = s;
          return;
        }
      }
      closesocket(s);
      lastError = rc;
    }
    Fail(Describe(lastError));
  }
  ~Connection() {
    if (FSocket != INVALID_SOCKET) closesocket(FSocket);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  void Send(std::string_view bytes) {
    while (!bytes.empty()) {
      int n = send(FSocket, bytes.data(), static_cast<int>(bytes.size()), 0);
      if (n > 0) {
        bytes.remove_prefix(static_cast<size_t>(n));
        continue;
      }
      int rc = WSAGetLastError();
      if (rc != WSAEWOULDBLOCK) Fail(Describe(rc));
      rc = WaitFor(FSocket, false, FDeadline.For(FLimits.sendMs));
      if (rc != 0) Fail(Describe(rc));
    }
  }

  // Reads what has arrived, waiting for it within the limits; false once the service has
  // closed the connection.
  bool Fill() {
    // Only the unread rest is kept: nothing, or the start of a line.
    if (FPos > 0) {
      FBuffer.erase(0, FPos);
      FPos = 0;
    }
    char chunk[kReadSize];
    for (;;) {
      int n = recv(FSocket, chunk, sizeof chunk, 0);
      if (n > 0) {
        FBuffer.append(chunk, static_cast<size_t>(n));
        return true;
      }
      if (n == 0) return false;
      int rc = WSAGetLastError();
      if (rc != WSAEWOULDBLOCK) Fail(Describe(rc));
      rc = WaitFor(FSocket, true, FDeadline.For(FLimits.receiveMs));
      if (rc != 0) Fail(Describe(rc));
    }
  }

  // The next line without its end (CR LF, or a bare LF); `closed` is what a connection that
  // closes first means.
  std::string Line(const char* closed, size_t maxLength = kMaxHead) {
    for (;;) {
      size_t lf = FBuffer.find('\n', FPos);
      if (lf != std::string::npos) {
        size_t end = lf > FPos && FBuffer[lf - 1] == '\r' ? lf - 1 : lf;
        std::string line = FBuffer.substr(FPos, end - FPos);
        FPos = lf + 1;
        if (line.size() > maxLength) Fail(kInvalid);
        return line;
      }
      if (FBuffer.size() - FPos > maxLength) Fail(kInvalid);
      if (!Fill()) Fail(closed);
    }
  }

  // Appends exactly `count` bytes to `out`.
  void Take(size_t count, std::string& out) {
    while (count > 0) {
      if (FPos == FBuffer.size() && !Fill()) Fail(kClosedEarly);
      size_t n = std::min(count, FBuffer.size() - FPos);
      out.append(FBuffer, FPos, n);
      FPos += n;
      count -= n;
    }
  }

  // Appends everything up to the close of the connection.
  void TakeRest(std::string& out) {
    do {
      out.append(FBuffer, FPos, std::string::npos);
      FPos = FBuffer.size();
    } while (Fill());
  }

private:
  // 0 when the socket is ready to read (or, for a write, connected or writable); else an error.
  static int WaitFor(SOCKET s, bool forReading, DWORD ms) {
    fd_set ready, failed;
    FD_ZERO(&ready);
    FD_ZERO(&failed);
    FD_SET(s, &ready);
    FD_SET(s, &failed);
    timeval limit{static_cast<long>(ms / 1000), static_cast<long>(ms % 1000) * 1000};
    int n = select(0, forReading ? &ready : nullptr, forReading ? nullptr : &ready, &failed,
                   &limit);
    if (n == 0) return WSAETIMEDOUT;
    if (n < 0) return WSAGetLastError();
    if (FD_ISSET(s, &failed)) {
      int error = 0;
      int size = sizeof error;
      getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size);
      return error != 0 ? error : WSAECONNRESET;
    }
    return 0;
  }

  const Deadline& FDeadline;
  const HttpLimits& FLimits;
  SOCKET FSocket = INVALID_SOCKET;
  std::string FBuffer;
  size_t FPos = 0;
};

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// A decimal or hexadecimal count made only of digits, at most `limit`; false otherwise.
bool ParseCount(std::string_view s, unsigned base, unsigned long long limit,
                unsigned long long& value) {
  if (s.empty()) return false;
  value = 0;
  for (char c : s) {
    unsigned digit;
    if (c >= '0' && c <= '9') digit = static_cast<unsigned>(c - '0');
    else if (base == 16 && c >= 'a' && c <= 'f') digit = static_cast<unsigned>(c - 'a' + 10);
    else if (base == 16 && c >= 'A' && c <= 'F') digit = static_cast<unsigned>(c - 'A' + 10);
    else return false;
    value = value * base + digit;
    if (value > limit) return false;
  }
  return true;
}

// How the body of a reply ends.
struct Framing {
  bool chunked = false;
  bool hasLength = false;
  unsigned long long length = 0;
};

// Reads one reply's status line and headers into `reply`; returns how its body is framed.
Framing ReadHead(Connection& c, HttpReply& reply) {
  const std::string status = c.Line(kInvalid);
  // "HTTP/1.1 200 OK": the version, a blank, three digits, then the reason after a blank.
  if (status.size() < 12 || status.compare(0, 5, "HTTP/") != 0) Fail(kInvalid);
  size_t blank = status.find(' ');
  if (blank == std::string::npos || blank + 4 > status.size()) Fail(kInvalid);
  unsigned long long code = 0;
  if (!ParseCount(std::string_view(status).substr(blank + 1, 3), 10, 999, code) || code < 100)
    Fail(kInvalid);
  if (blank + 4 < status.size() && status[blank + 4] != ' ') Fail(kInvalid);
  reply.status = static_cast<unsigned>(code);
  reply.reason =
      blank + 5 <= status.size() ? std::string(Trim(std::string_view(status).substr(blank + 5)))
                                 : std::string();

  Framing framing;
  size_t headSize = status.size();
  for (;;) {
    std::string line = c.Line(kInvalid);
    headSize += line.size() + 2;
    if (headSize > kMaxHead) Fail(kInvalid);
    if (line.empty()) break;
    if (line[0] == ' ' || line[0] == '\t') continue;  // continues the header before it
    size_t colon = line.find(':');
    if (colon == std::string::npos) Fail(kInvalid);
    std::string_view name = Trim(std::string_view(line).substr(0, colon));
    std::string_view value = Trim(std::string_view(line).substr(colon + 1));
    if (EqualsNoCase(name, "Transfer-Encoding")) {
      // Chunked is the last coding applied when it is there at all; any other coding is one
      // this client cannot undo.
      size_t comma = value.rfind(',');
      std::string_view last =
          Trim(comma == std::string_view::npos ? value : value.substr(comma + 1));
      if (EqualsNoCase(last, "chunked") && comma == std::string_view::npos)
        framing.chunked = true;
      else if (!EqualsNoCase(value, "identity"))
        Fail(kInvalid);
    } else if (EqualsNoCase(name, "Content-Length")) {
      unsigned long long length = 0;
      if (!ParseCount(value, 10, 0xFFFFFFFFull, length)) Fail(kInvalid);
      if (framing.hasLength && length != framing.length) Fail(kInvalid);
      framing.hasLength = true;
      framing.length = length;
    }
  }
  return framing;
}

void ReadChunkedBody(Connection& c, std::string& body) {
  for (;;) {
    std::string line = c.Line(kClosedEarly, 1024);
    std::string_view size = Trim(std::string_view(line).substr(0, line.find(';')));
    unsigned long long count = 0;
    if (!ParseCount(size, 16, 0x7FFFFFFFull, count)) Fail(kInvalid);
    if (count == 0) break;
    c.Take(static_cast<size_t>(count), body);
    if (!c.Line(kClosedEarly, 1).empty()) Fail(kInvalid);  // the chunk's own line end
  }
  // Trailer lines up to the empty line that ends the reply.
  size_t trailer = 0;
  for (;;) {
    std::string line = c.Line(kClosedEarly);
    if (line.empty()) break;
    trailer += line.size();
    if (trailer > kMaxHead) Fail(kInvalid);
  }
}

} // namespace

HttpReply HttpGet(const std::string& url, const HttpLimits& limits) {
  HttpUrl parts;
  std::string bad = SplitHttpUrl(url, parts);
  if (!bad.empty()) {
    HttpReply r;
    r.error = bad;
    return r;
  }
  try {
    const Deadline deadline(limits.totalMs);
    WinsockUse winsock;
    AddressList addresses;
    Resolve(parts.host, parts.port, deadline.For(limits.resolveMs), addresses);
    Connection c(addresses, deadline, limits);

    // The target goes out as built: no escaping of the path or the query. One request per
    // connection, so no cookie, credential or setting carries over.
    std::string host = parts.host;
    if (parts.port != 80) {
      host += ':';
      host += std::to_string(parts.port);
    }
    std::string request = "GET ";
    request += parts.target;
    request += " HTTP/1.1\r\nUser-Agent: Velkmar/1.6\r\nHost: ";
    request += host;
    request += "\r\nConnection: close\r\n\r\n";
    c.Send(request);

    HttpReply reply;
    Framing framing = ReadHead(c, reply);
    while (reply.status < 200) framing = ReadHead(c, reply);  // interim replies ("100 Continue")

    if (reply.status == 204 || reply.status == 304) {
      // No body, whatever the headers say.
    } else if (framing.chunked) {
      ReadChunkedBody(c, reply.body);
    } else if (framing.hasLength) {
      c.Take(static_cast<size_t>(framing.length), reply.body);
    } else {
      c.TakeRest(reply.body);  // the close of the connection ends the body
    }
    reply.received = true;
    return reply;
  } catch (const Failure& f) {
    HttpReply r;
    r.error = f.why;
    return r;
  }
}
