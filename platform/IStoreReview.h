#pragma once

namespace Ondrel::Platform {

// The store's "rate this app" prompt. The request has no result.
class IStoreReview {
public:
    virtual ~IStoreReview() = default;
    virtual void RequestReview() = 0;
};

}  // namespace Ondrel::Platform
