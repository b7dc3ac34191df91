#pragma once
#include <string>

#include "engine/actions/Instruction.h"
#include "engine/actions/PropertyGetGameObject.h"
#include "engine/actions/PropertyGetString.h"

namespace Ondrel::Scripts::Instructions {

// Sets the text shown on an object: its text label if it has one, otherwise its plain text
// component. Completes at once.
class InstructionUIChangeLabel final : public Engine::Instruction {
public:
    // The object whose text changes (a fixed object, none chosen by default).
    Engine::PropertyGetGameObject m_Text;
    // The new text (a constant by default).
    Engine::PropertyGetString m_Value;

    std::string Title() const override;
    std::string Category() const override { return "UI"; }
    Engine::Task<> Run(const Args& args) override;

    // Makes the type known to content ("InstructionUIChangeLabel" with fields m_Text, m_Value).
    // Runs during static initialisation once this file is linked; the app calls it so that it is.
    static void Register();
};

}  // namespace Ondrel::Scripts::Instructions
