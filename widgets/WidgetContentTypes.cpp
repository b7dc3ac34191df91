/*
 * Ties each widget component to a type name and its public settings to field names, so that they
 * can be reached by string. State that is set at run time stays out of the tables.
 */
#include "widgets/WidgetContentTypes.h"

#include "engine/assets/TypeBuilder.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "widgets/PortraitCover.h"
#include "widgets/TopBarFit.h"
#include "widgets/popup/Popup.h"
#include "widgets/popup/PopupCanvas.h"
#include "widgets/toast/Toast.h"
#include "widgets/toast/ToastCanvas.h"

namespace Ondrel::Widgets {

using namespace Engine;

void WidgetContentTypes::Register() {
    // The flag lasts for the whole run, so a repeated call returns before it registers a type
    // twice.
    static bool done = false;
    if (done) return;
    done = true;
    // The setting is declared in the Singleton base, so the member pointer's class is the base and
    // not PopupCanvas.
    ComponentType<Popup::PopupCanvas>("PopupCanvas").Field("dontDestroyOnLoad", &Popup::PopupCanvas::dontDestroyOnLoad);
    ComponentType<Toast::ToastCanvas>("ToastCanvas").Field("dontDestroyOnLoad", &Toast::ToastCanvas::dontDestroyOnLoad);
    // popupName is left out because PopupManager sets it on each copy it opens.
    ComponentType<Popup::Popup>("Popup")
        .Field("mask", &Popup::Popup::mask)
        .Field("closeButton", &Popup::Popup::closeButton)
        .Field("content", &Popup::Popup::content)
        .Field("showMask", &Popup::Popup::showMask)
        .Field("minTouchMm", &Popup::Popup::minTouchMm);
    ComponentType<PortraitCover>("PortraitCover").Field("cover", &PortraitCover::cover);
    ComponentType<TopBarFit>("TopBarFit")
        .Field("panel", &TopBarFit::panel)
        .Field("column", &TopBarFit::column)
        .Field("gap", &TopBarFit::gap)
        .Field("minWidth", &TopBarFit::minWidth);
    ComponentType<Toast::Toast>("Toast")
        .Field("duration", &Toast::Toast::duration)
        .Field("messageText", &Toast::Toast::messageText);
}

}  // namespace Ondrel::Widgets
