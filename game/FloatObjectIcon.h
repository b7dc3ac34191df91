#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/ObjectRef.h"

namespace Ondrel::Game {

class FloatObject;

// One button of the tray: it stands for one floating object and holds its template.
class FloatObjectIcon : public Engine::Component {
public:
    Engine::ObjectRef<FloatObject> floatObjectTemplate;
    // Raised with this icon when it is pressed; the board decides whether an object is made.
    Engine::Event<FloatObjectIcon&> OnCreateFloatObect;
    // Place in the tray order, from 0.
    int32_t index = 0;

    FloatObject* FloatObjectTemplate() const { return floatObjectTemplate.Get(); }

    // The button's press handler (wired in the icon content).
    void OnClick();
    // Takes the icon out of / back into the tray.
    void Hide();
    void Show();
};

}  // namespace Ondrel::Game
