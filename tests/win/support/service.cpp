#include "tests/win/support/service.h"

#include <windows.h>

#include <cstdio>
#include <stdexcept>

#include "client/service.h"
#include "platform/http.h"

std::string UnixPath(const std::string& winPath) {
  std::string p = winPath;
  if (p.size() >= 2 && (p[0] == 'Z' || p[0] == 'z') && p[1] == ':') p.erase(0, 2);
  for (char& c : p)
    if (c == '\\') c = '/';
  return p;
}

namespace {

std::string ReadSmallFile(const std::string& path) {
  std::string text;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buf[64];
    size_t n = std::fread(buf, 1, sizeof buf, f);
    text.assign(buf, n);
    std::fclose(f);
  }
  return text;
}

// The Linux id of this process. Wine runs it as a plain Linux process, so the getpid system
// call answers; a file such as /proc/self would be opened by the Wine server instead.
int LinuxProcessId() {
  if (!GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version")) return 0;
  int pid = 20;  // __NR_getpid on i386
  asm volatile("int $0x80" : "+a"(pid) : : "memory");
  return pid > 0 ? pid : 0;
}

} // namespace

TestService::TestService() {
  static int counter = 0;
  FPortFile = std::string(VELKMAR_TEST_BINARY_DIR) + "/service-" +
              std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter) + ".port";
  DeleteFileA(FPortFile.c_str());

  // Wine starts Linux programs through CreateProcess, so the service runs on the host's Python.
  // Such a child is not tied to this process: it is given this process's Linux id and ends
  // once that has gone, however this process ends. It writes to a log file and lets go of the
  // descriptors it inherits, so it never holds the output pipe of whoever runs the tests.
  std::string cmd = "Z:\\usr\\bin\\python3 \"" + UnixPath(VELKMAR_TEST_SOURCE_DIR) +
                    "/tests/fixtures/service.py\" --max-seconds 600 --port-file \"" +
                    UnixPath(FPortFile) + "\" --log \"" + UnixPath(VELKMAR_TEST_BINARY_DIR) +
                    "/service.log\"";
  if (int pid = LinuxProcessId()) cmd += " --parent-pid " + std::to_string(pid);
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  BOOL ok = CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                           &si, &pi);
  DWORD err = GetLastError();
  if (!ok) throw std::runtime_error("cannot start the test service (error " +
                                    std::to_string(err) + "): " + cmd);
  if (pi.hThread) CloseHandle(pi.hThread);
  FProcess = pi.hProcess;

  for (int i = 0; i < 200 && FPort == 0; ++i) {
    std::string text = ReadSmallFile(FPortFile);
    if (!text.empty() && text.back() == '\n') FPort = static_cast<unsigned short>(std::stoi(text));
    else Sleep(50);
  }
  if (FPort == 0) throw std::runtime_error("the test service did not report its port");
}

TestService& TestService::Shared() {
  static TestService service;
  return service;
}

TestService::~TestService() {
  if (FPort) {
    HttpLimits quick;
    quick.receiveMs = 2000;
    HttpGet(BaseUrl() + "/_control/stop", quick);
  }
  if (FProcess) CloseHandle(FProcess);
  DeleteFileA(FPortFile.c_str());
}

std::string TestService::Host() const { return "127.0.0.1:" + std::to_string(FPort); }
std::string TestService::BaseUrl() const { return "http://" + Host(); }

std::string TestService::Control(const std::string& verbAndQuery) {
  HttpReply r = HttpGet(BaseUrl() + "/_control/" + verbAndQuery);
  if (!r.received || r.status != 200)
    throw std::runtime_error("test service control failed: " + verbAndQuery + ": " + r.error);
  return r.body;
}

void TestService::Answer(const std::string& path, const ServiceAnswer& a) {
  char delay[32];
  std::snprintf(delay, sizeof delay, "%.3f", a.delay);
  std::string q = "answer?path=" + PercentEncode(path) + "&status=" + std::to_string(a.status) +
                  "&body=" + PercentEncode(a.body) + "&repeat=" + std::to_string(a.repeat) +
                  "&delay=" + delay;
  if (!a.reason.empty()) q += "&reason=" + PercentEncode(a.reason);
  if (!a.location.empty()) q += "&location=" + PercentEncode(a.location);
  if (!a.header.empty()) q += "&header=" + PercentEncode(a.header);
  if (a.close) q += "&close=1";
  if (a.truncate) q += "&truncate=1";
  if (a.stall > 0) {
    std::snprintf(delay, sizeof delay, "%.3f", a.stall);
    q += "&stall=" + std::string(delay);
  }
  if (a.times >= 0) q += "&times=" + std::to_string(a.times);
  if (a.chunked > 0) q += "&chunked=" + std::to_string(a.chunked);
  if (a.framed) q += "&framed=1";
  if (a.cut) q += "&cut=" + std::to_string(*a.cut);
  if (a.trickle > 0) {
    std::snprintf(delay, sizeof delay, "%.3f", a.trickle);
    q += "&trickle=" + std::string(delay);
  }
  Control(q);
}

void TestService::AddAccount(const std::string& email, const std::string& password,
                             const std::string& servers) {
  Control("account?email=" + PercentEncode(email) + "&pass=" + PercentEncode(password) +
          "&servers=" + PercentEncode(servers));
}

std::vector<std::string> TestService::RequestLines() {
  std::string text = Control("log");
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
    lines.push_back(text.substr(start, nl - start));
  return lines;
}

std::string TestService::RequestHeads() { return Control("heads"); }

void TestService::Reset() { Control("reset"); }
