// Plain HTTP/1.1 GET over a socket of its own: one connection per request, no proxy, no TLS,
// no cookies, no authentication, no redirects followed. A reply counts only when it arrives
// whole by its own framing (its Content-Length, its chunks up to the last one, or the close of
// the connection when it has neither). Blocks the calling thread and raises nothing: the
// outcome says what happened.
#pragma once
#include <string>

struct HttpLimits {
  // Milliseconds for the name lookup, the connection, sending the request, and each wait for
  // more of the reply; a step that runs out of time fails the request.
  int resolveMs = 5000;
  int connectMs = 5000;
  int sendMs = 5000;
  int receiveMs = 5000;
  // Milliseconds for the whole request, from the name lookup to the last byte of the reply.
  int totalMs = 30000;
};

struct HttpReply {
  bool received = false;  // a complete reply arrived; status, reason and body hold it
  unsigned status = 0;
  std::string reason;     // the status line's text ("Not Found")
  std::string body;       // byte for byte
  std::string error;      // when nothing complete arrived: why, in a few words
};

// GET of `url` ("http://host[:port]/path?query"); the path and query go on the request line
// exactly as written.
HttpReply HttpGet(const std::string& url, const HttpLimits& limits = HttpLimits());
