#pragma once

namespace Ondrel::Widgets {

// Registers the widget components with the content type registry, once.
struct WidgetContentTypes {
    static void Register();
};

}  // namespace Ondrel::Widgets
