/*
 * Supplies the version text and spreads pause changes: the flag is set first, so the scene and the
 * listeners already read the new state.
 */
#include "engine/core/Application.h"

#include "engine/core/Scene.h"

#ifndef ONDREL_VERSION_TEXT
#define ONDREL_VERSION_TEXT "0.0.0"
#endif

namespace Engine {

const std::string& Application::version() {
    static const std::string text = ONDREL_VERSION_TEXT;
    return text;
}

void Application::SetPaused(bool paused) {
    state().paused = paused;
    if (Scene* scene = Scene::Active()) scene->SendApplicationPause(paused);
    pauseChanged.Invoke(paused);
}

}  // namespace Engine
