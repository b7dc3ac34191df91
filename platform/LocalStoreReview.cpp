/*
 * Counts and logs each review request, then calls the presenter if one is set.
 */
#include "platform/LocalStoreReview.h"

#include "engine/core/Log.h"

namespace Ondrel::Platform {

void LocalStoreReview::RequestReview() {
    ++_requests;
    Engine::Log::Info("store review: the review prompt was requested");
    if (presenter) presenter();
}

}  // namespace Ondrel::Platform
