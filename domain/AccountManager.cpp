/*
 * Loads the player record when the service is created and hands it to the save store on request or
 * when the app is paused. Users change the record in memory through a shared reference, so a
 * change reaches the store only when one of the save methods runs. Those methods turn a store
 * failure into a log entry and a false result.
 */
#include "domain/AccountManager.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/save/SaveStore.h"

namespace Ondrel::Domain {

using Engine::Log;

AccountManager::~AccountManager() = default;

void AccountManager::OnCreate() {
    _pauseListener = Engine::Application::pauseChanged.Subscribe([this](bool paused) { OnApplicationPause(paused); });
    Engine::SaveStore& store = Engine::SaveStore::Default();
    if (!store.Has(SAVE)) {
        // The Domain:: prefix is needed because the member function Account() hides the type name
        // inside this class.
        _account = Domain::Account{};
        return;
    }
    auto loaded = store.Load<Domain::Account>(SAVE);
    if (loaded) {
        _account = std::move(*loaded);
        return;
    }
    // The store has already copied the unreadable entry aside; start over rather than stop.
    _account = Domain::Account{};
    Log::Warning("Account: the stored player record cannot be read ({}); it was kept aside and a new record is used",
                 loaded.error());
}

void AccountManager::OnApplicationPause(bool paused) {
    // Save logs its own failure, so the result can be dropped here.
    if (paused) Save();
}

bool AccountManager::Save() {
    if (auto saved = Engine::SaveStore::Default().Save(SAVE, _account); !saved) {
        Log::Error("Account: the player record was not saved: {}", saved.error);
        return false;
    }
    return true;
}

// True means only that the store took the write; FinishSave gives its outcome.
bool AccountManager::SaveInBackground() {
    if (auto saved = Engine::SaveStore::Default().SaveInBackground(SAVE, _account); !saved) {
        Log::Error("Account: the player record was not saved: {}", saved.error);
        return false;
    }
    return true;
}

bool AccountManager::FinishSave() {
    if (auto saved = Engine::SaveStore::Default().FinishPending(); !saved) {
        Log::Error("Account: the player record was not saved: {}", saved.error);
        return false;
    }
    return true;
}

}  // namespace Ondrel::Domain
