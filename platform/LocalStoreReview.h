#pragma once
#include <functional>

#include "platform/IStoreReview.h"

namespace Ondrel::Platform {

// Records each request and hands it to `presenter` when one is set (the windowed app shows a
// small dialog there); headless it is only logged and counted.
class LocalStoreReview final : public IStoreReview {
public:
    std::function<void()> presenter;
    void RequestReview() override;
    int requestCount() const { return _requests; }

private:
    int _requests = 0;
};

}  // namespace Ondrel::Platform
