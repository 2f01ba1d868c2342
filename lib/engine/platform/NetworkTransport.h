// NetworkTransport: the HttpTransport that reaches the real network on this platform
// (libcurl on the desktop, the browser's fetch in the page). Each backend defines it.
#pragma once

#include <memory>

#include "engine/platform/HttpTransport.h"

namespace engine::platform {

/// A new transport over the platform's network.
std::unique_ptr<HttpTransport> MakeNetworkTransport();

}  // namespace engine::platform
