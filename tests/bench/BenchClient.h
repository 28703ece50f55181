// A client of the app's stores and server for the benchmarks: its device data under one
// folder, secrets kept nowhere (they are not what is measured).
#pragma once

#include <QString>
#include <memory>

#include "services/network/KestrinApiClient.h"
#include "services/storage/AppDefaults.h"

namespace kestrin::bench {

// The app's defaults with `serverUrl` as the server.
services::AppDefaults appDefaults(const QString& serverUrl);

// A client whose stores live under `folder` and which talks to `serverUrl`; its stores are
// ready when it is returned.
std::unique_ptr<services::KestrinApiClient> clientOver(const QString& folder,
                                                       const QString& serverUrl);

}  // namespace kestrin::bench
