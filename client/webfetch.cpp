#include "client/webfetch.h"

#include "platform/antifreeze.h"
#include "platform/classes.h"
#include "platform/http.h"

std::string FetchWebText(const std::string& url) {
  HttpReply reply;
  RunOffWindowThread([&] { reply = HttpGet(url); });
  // The URL carries the password in its query, so no message repeats it.
  if (!reply.received) throw Exception("No answer from the service: " + reply.error);
  if (reply.status < 200 || reply.status > 299) {
    std::string text = Format("The service answered with status %u", reply.status);
    if (!reply.reason.empty()) text += " (" + reply.reason + ")";
    throw Exception(text);
  }
  return std::move(reply.body);
}
