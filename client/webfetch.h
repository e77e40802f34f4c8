// The client's one way of getting a text answer from the service.
#pragma once
#include <string>

// HTTP GET of `url`; returns the body of a 2xx reply byte for byte (possibly empty). Any other
// status, a redirect included, and every connection failure raise an Exception. The window
// thread keeps handling its messages while the request runs.
std::string FetchWebText(const std::string& url);
