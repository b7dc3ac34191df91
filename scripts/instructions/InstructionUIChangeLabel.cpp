#include "scripts/instructions/InstructionUIChangeLabel.h"

#include <fmt/format.h>

#include "engine/actions/ActionsContentTypes.h"
#include "engine/actions/InstructionTypes.h"
#include "engine/framework/ComponentCache.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLabel.h"

namespace Ondrel::Scripts::Instructions {

using namespace Engine;

namespace {
const bool g_registered = (InstructionUIChangeLabel::Register(), true);
}  // namespace

void InstructionUIChangeLabel::Register() {
    static bool done = false;
    if (done) return;
    done = true;
    ActionsContentTypes::Register();  // the property kinds its fields use
    InstructionType<InstructionUIChangeLabel>("InstructionUIChangeLabel")
        .Field("m_Text", &InstructionUIChangeLabel::m_Text)
        .Field("m_Value", &InstructionUIChangeLabel::m_Value);
}

std::string InstructionUIChangeLabel::Title() const {
    return fmt::format("Text {0} = {1}", m_Text.ToString(), m_Value.ToString());
}

Task<> InstructionUIChangeLabel::Run(const Args& args) {
    if (GameObject* target = m_Text.Get(args)) {
        // The label wins over a plain text on the same object; the value is only worked out
        // when there is something to write it to.
        if (auto* label = ComponentCache::Get<TextLabel>(target))
            label->SetText(m_Value.Get(args));
        else if (auto* text = ComponentCache::Get<Text>(target))
            text->SetText(m_Value.Get(args));
    }
    return Task<>::CompletedTask();
}

}  // namespace Ondrel::Scripts::Instructions
