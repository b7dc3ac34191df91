#pragma once

namespace Engine {

// Registers the UI's content types with the type registry: RectTransform, Canvas, CanvasGroup,
// Image, Text, TextLabel, MaskHollow, Button, Toggle, Slider, the layout groups, and the
// TextAnchor and RectOffset field kinds. Safe to call more than once; RectTransform.cpp calls it
// during static initialisation, so any program that lays out UI has them.
//
// In content a rectangle is the node's "rectTransform": {"anchorMin": [0, 0], "anchorMax": [1, 1],
// "pivot": [0.5, 0.5], "anchoredPosition": [0, 0], "sizeDelta": [0, 0]}; an image names its
// picture by key: {"type": "Image", "fields": {"sprite": "Assets/Ondrel/UI/star.png", "color": [1, 1, 1, 1]}}.
struct UiContentTypes {
    static void Register();
};

}  // namespace Engine
