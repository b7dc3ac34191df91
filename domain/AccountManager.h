#pragma once
#include "domain/Account.h"
#include "engine/core/Event.h"
#include "engine/framework/FrameworkSingleton.h"

namespace Ondrel::Domain {

// Holds the player record for the whole run: read from the default save store when the service
// is created, written back each time the app is paused and whenever the game changes it.
class AccountManager final : public Engine::FrameworkSingleton<AccountManager> {
public:
    static constexpr const char* SAVE = "Account";

    ~AccountManager() override;
    // The record, shared by reference with every user.
    Domain::Account& Account() { return _account; }
    // Writes the record to the save store now, in one transaction; false (with the reason in the
    // log) when the store refused it.
    bool Save();
    // The same write, with its wait for the disk left to the save stores' thread; the record counts as
    // saved once FinishSave returns true. Every other use of the store finishes it first.
    bool SaveInBackground();
    bool FinishSave();

private:
    friend class Engine::FrameworkSingleton<AccountManager>;
    AccountManager() = default;
    void OnCreate() override;
    void OnApplicationPause(bool paused);

    Domain::Account _account;
    Engine::Subscription _pauseListener;
};

}  // namespace Ondrel::Domain
