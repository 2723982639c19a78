// The client's start-up and end: command line, registry values, single instance, the run and
// its fatal-error path.
#pragma once
#include <string>
#include <vector>

class CUserSettings;

// The registry value (HKCU "Software\Tolq\Lumenstep") naming the operator's exit page; not set by
// default, and only http/https addresses are opened.
constexpr const char* EXIT_PAGE_VALUE = "ExitPage";
// Beside it, the advert page the server selection shows (empty or unset: a blank page).
constexpr const char* ADVERT_PAGE_VALUE = "AdvertPage";

// Stores the launcher's tokens in the settings; returns how many tokens were read.
int ParseCommandLine(const std::string& commandLine, CUserSettings& settings, bool* advertisingRequested = nullptr);

// The whole client for one command line (the tokens after the program name joined by blanks).
// Returns 0 in every case, as the launcher expects.
int ClientMain(const std::string& commandLine);

// Opens the configured exit page; true when one was opened (the caller then gives the browser
// time to start).
bool OpenExitPage();

// Unhandled crashes append their signal and address to the log before the default handling.
void InstallCrashFilter();
