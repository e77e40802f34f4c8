// Addresses of the service: its base address, the three endpoints with their queries, the site
// pages opened in the user's browser, and the two local pages shown in the web view.
#pragma once
#include <string>
#include <string_view>

// "http://" followed by the service's host (a port may follow it: "127.0.0.1:8080"), no
// trailing slash. Starts as the built-in host; the main window replaces it once at creation
// with LoadServiceBaseUrl (client/settings.h).
extern std::string ServiceBaseUrl;

// The host built into the program.
const char* DefaultServiceHost();

// "http://" + host; an empty host gives the built-in one.
std::string ServiceBaseUrlForHost(std::string_view host);


// Query-value encoding: A-Z a-z 0-9 - . _ ~ @ stay as they are, every other byte becomes "%"
// and two upper-case hex digits.
std::string PercentEncode(std::string_view value);

// The endpoints, each built from the base address and the e-mail and password as typed.
std::string AccountCheckUrl(std::string_view base, std::string_view email,
                            std::string_view password);  // checkreg.php
std::string ServerListUrl(std::string_view base, std::string_view email,
                          std::string_view password);    // serv.php
std::string AccountPageUrl(std::string_view base, std::string_view email,
                           std::string_view password);   // info.php, ver 1, cl 2

// Site pages, opened in the user's browser.
std::string SiteRootUrl(std::string_view base);      // "/"
std::string RegisterPageUrl(std::string_view base);  // "/register.html"
std::string ForgotPageUrl(std::string_view base);    // "/forgot.html"
std::string FaqPageUrl(std::string_view base);       // "/faq.html"

// Local pages in the program folder; pageBase is "file://" + the folder with slashes.
std::string WelcomePageUrl(std::string_view pageBase);       // "welcome.html"
std::string NoConnectionPageUrl(std::string_view pageBase);  // "noconnection.html"
