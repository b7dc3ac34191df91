/*
 * Counts review requests so a test can check how many were made.
 */
#pragma once

#include "platform/IStoreReview.h"

namespace Ondrel::Platform {

class FakeStoreReview final : public IStoreReview {
public:
    int requests = 0;
    void RequestReview() override { ++requests; }
};

}  // namespace Ondrel::Platform
