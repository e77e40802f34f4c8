// The test service (tests/fixtures/service.py) seen from a Windows test: started as a Linux
// child process on a free loopback port, scripted and read over HTTP, stopped at the end.
#pragma once
#include <optional>
#include <string>
#include <vector>

// How the service answers requests for one path, until Reset (or `times` requests).
struct ServiceAnswer {
  int status = 200;
  std::string reason;      // status text; empty = the usual one
  std::string body;        // any bytes
  int repeat = 1;          // body repeated this many times
  std::string location;    // a Location header
  std::string header;      // one more header line, "Name: value"
  double delay = 0;        // seconds before answering
  bool close = false;      // close the connection without a reply (after the delay)
  bool truncate = false;   // announce the whole body, send half, close
  double stall = 0;        // send half the body, wait this many seconds, send the rest
  int times = -1;          // number of requests served this way; -1 = all
  // As a server that does not know the length in advance (no Content-Length):
  int chunked = 0;         // the body in chunks of this many bytes, then the last chunk
  bool framed = false;     // the body is the chunked form already, sent as it stands
  // Send only this many bytes after the headers (negative: all but the last -cut), then close.
  std::optional<int> cut;
  double trickle = 0;      // seconds between the bytes that follow the headers
};

class TestService {
public:
  // Starts the service; raises std::runtime_error when it does not come up.
  TestService();
  ~TestService();
  // One service for the whole test program, started on first use; call Reset() in SetUp.
  static TestService& Shared();
  TestService(const TestService&) = delete;
  TestService& operator=(const TestService&) = delete;

  unsigned short Port() const { return FPort; }
  std::string Host() const;     // "127.0.0.1:<port>"
  std::string BaseUrl() const;  // "http://127.0.0.1:<port>"

  // `path` is the request path ("/checkreg.php") or "*" for every path.
  void Answer(const std::string& path, const ServiceAnswer& answer);
  // Adds or replaces an account; `servers` is its serv.php answer.
  void AddAccount(const std::string& email, const std::string& password,
                  const std::string& servers);
  // Request lines received so far ("GET /serv.php?... HTTP/1.1"), oldest first.
  std::vector<std::string> RequestLines();
  // Each request's line and headers as received.
  std::string RequestHeads();
  // Drops the scripted answers and the log; built-in accounts only.
  void Reset();

private:
  std::string Control(const std::string& verbAndQuery);

  void* FProcess = nullptr;
  unsigned short FPort = 0;
  std::string FPortFile;
};

// The Linux form of a "Z:/..." path the test programs are given.
std::string UnixPath(const std::string& winPath);
