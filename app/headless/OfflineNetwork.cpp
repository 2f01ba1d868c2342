// The plain executable has no HTTP library: a run that names a leaderboard service
// goes to the window build, so nothing here ever asks for the network.
#include "engine/platform/HttpTransport.h"
#include "engine/platform/NetworkTransport.h"

namespace engine::platform {

std::unique_ptr<HttpTransport> MakeNetworkTransport() { return std::make_unique<engine::OfflineHttpTransport>(); }

}  // namespace engine::platform
