// Every text the status line shows. An error's text is its user-facing message as the client
// or the platform gives it; a failed sign-in shows that text alone. The service's host name is
// a setting of the app, so it is passed in. Numbers are plain decimal in every locale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kestrin::state::status {

inline constexpr std::string_view offlineModeEntered = "Working in Offline Mode (Phone Storage).";
inline constexpr std::string_view savedOnPhone = "Saved on iPhone (Offline-ready).";
// A cloud save that cannot reach the server: the offline placeholder user or a phone import.
inline constexpr std::string_view savedOnPhoneOnly = "Saved on iPhone (Offline / Local blueprint).";
// The drawing list could not be written to the phone (a full disk): the last change lives only
// in memory until a later write succeeds.
inline constexpr std::string_view notSavedOnPhone =
    "Not saved on iPhone: the phone's storage is full or unavailable.";

std::string syncSucceeded(std::size_t drawingCount, std::string_view serviceHostName);
std::string syncFailed(std::string_view errorText);

std::string downloadStarted(std::string_view drawingName);
std::string downloadFailed(std::string_view errorText);

std::string importSucceeded(std::string_view drawingName);
std::string importFailed(std::string_view errorText);

// Names the service when the merge kept nothing from the server, and counts the colleagues'
// items it kept otherwise.
std::string cloudSaveSucceeded(std::int64_t preservedTeamItems, std::string_view serviceHostName);
std::string cloudSaveDeferred(std::string_view errorText);

}  // namespace kestrin::state::status
