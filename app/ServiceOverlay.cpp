/*
 * Draws a banner, a full-screen advert and a rating dialog as quads over the game, and takes the
 * pointer events meant for them. Append and HandleEvent both get their rectangles from Place, so
 * what is seen and what can be pressed agree as long as both are given the same screen size.
 * Banner and advert state is read from _ads on each call, while the dialog is just the flag
 * _reviewShown, raised by the presenter callback and cleared by a press on either button.
 * Rectangles are x, y, width, height with y growing upwards, so SDL positions, measured from the
 * top, are flipped first.
 */
#include "app/ServiceOverlay.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>
#include <fmt/format.h>

#include "engine/ui/UiFont.h"
#include "engine/ui/UiImageId.h"
#include "platform/LocalAdSdk.h"
#include "platform/LocalStoreReview.h"

namespace Ondrel::App {

using namespace Engine;

namespace {

// Edges count as inside: {10, 10, 20, 20} contains (30, 30) but not (31, 30).
bool Inside(glm::vec4 r, glm::vec2 p) { return p.x >= r.x && p.x <= r.x + r.z && p.y >= r.y && p.y <= r.y + r.w; }

void Box(UiDrawList& list, glm::vec4 rect, glm::vec4 color, float radius = 0.0f) {
    UiQuad q;
    q.rect = rect;
    q.color = color;
    q.cornerRadius = radius;
    list.quads.push_back(std::move(q));
}

constexpr glm::vec4 kPanel{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kInk{0.16f, 0.22f, 0.32f, 1.0f};
constexpr glm::vec4 kBlue{0.20f, 0.55f, 0.93f, 1.0f};
constexpr glm::vec4 kGrey{0.80f, 0.83f, 0.87f, 1.0f};

}  // namespace

// Either service may be null, and its part is then skipped. The callback holds `this`, so the
// overlay has to stay at its address while it is installed.
ServiceOverlay::ServiceOverlay(Platform::LocalAdSdk* ads, Platform::LocalStoreReview* review)
    : _ads(ads), _review(review) {
    if (_review) _review->presenter = [this] { _reviewShown = true; };
}

ServiceOverlay::~ServiceOverlay() {
    // The review service must still exist here; clearing the callback keeps it from writing to a
    // destroyed overlay.
    if (_review) _review->presenter = nullptr;
}

// At 1920x1080 the unit is 1: the advert panel is {360, 180, 1200, 720}, and its close button
// {1440, 780, 96, 96} sits 24 inside the top right corner. On a narrow screen the banner and this
// panel are limited by the width instead.
ServiceOverlay::Layout ServiceOverlay::Place(glm::vec2 s) const {
    Layout l;
    const float unit = s.y / 1080.0f;  // sizes follow the screen height, like the game's canvas
    const float bannerH = 120.0f * unit, bannerW = std::min(s.x, 970.0f * unit);
    l.banner = {(s.x - bannerW) * 0.5f, 0.0f, bannerW, bannerH};
    const float pw = std::min(s.x * 0.8f, 1200.0f * unit), ph = 720.0f * unit;
    l.advertPanel = {(s.x - pw) * 0.5f, (s.y - ph) * 0.5f, pw, ph};
    const float c = 96.0f * unit;
    l.advertClose = {l.advertPanel.x + pw - c - 24.0f * unit, l.advertPanel.y + ph - c - 24.0f * unit, c, c};
    const float rw = 900.0f * unit, rh = 460.0f * unit;
    l.reviewPanel = {(s.x - rw) * 0.5f, (s.y - rh) * 0.5f, rw, rh};
    const float bw = 340.0f * unit, bh = 110.0f * unit, gap = 40.0f * unit;
    l.reviewRate = {s.x * 0.5f - bw - gap * 0.5f, l.reviewPanel.y + 50.0f * unit, bw, bh};
    l.reviewLater = {s.x * 0.5f + gap * 0.5f, l.reviewPanel.y + 50.0f * unit, bw, bh};
    return l;
}

// The banner does not block: the game goes on receiving events beside it.
bool ServiceOverlay::Blocking() const { return (_ads && _ads->CurrentAdvert()) || _reviewShown; }

std::shared_ptr<const UiImage> ServiceOverlay::Label(const std::string& text, int pixels) {
    // Size and text make the key, such as "40|Later". The colour is left out because AddLabel puts
    // it on the quad, so one image serves several colours.
    const std::string key = fmt::format("{}|{}", pixels, text);
    auto it = _labels.find(key);
    if (it != _labels.end()) return it->second;
    // Countdown texts change every second: keep the cache small.
    if (_labels.size() > 64) _labels.clear();
    // Emptying the cache drops only its own references; images handed out earlier live on through
    // their shared pointers.
    auto image = UiFont::Render(text, pixels, true, 0, UiFont::Align::Center, UiImageId::Next(), 1);
    _labels[key] = image;
    return image;
}

// Centres the image in the box without scaling or clipping: 100 wide in a box of 340 starts 120
// in, and a wider image sticks out equally on both sides.
void ServiceOverlay::AddLabel(UiDrawList& list, const std::string& text, int pixels, glm::vec4 box, glm::vec4 color) {
    auto image = Label(text, pixels);
    if (!image) return;
    UiQuad q;
    q.rect = {box.x + (box.z - image->width) * 0.5f, box.y + (box.w - image->height) * 0.5f,
              static_cast<float>(image->width), static_cast<float>(image->height)};
    q.color = color;
    q.image = std::move(image);
    list.quads.push_back(std::move(q));
}

void ServiceOverlay::Append(UiDrawList& list, glm::vec2 screen) {
    const Layout l = Place(screen);
    const float unit = screen.y / 1080.0f;
    // The lower limits keep text from shrinking away on small screens: at a height of 540 the
    // sizes are 32 and 20, at 108 they would be 6 and 4 but become 12 and 10.
    const int big = std::max(12, static_cast<int>(std::lround(64 * unit)));
    const int small = std::max(10, static_cast<int>(std::lround(40 * unit)));
    if (_ads) {
        if (const auto* banner = _ads->Banner(); banner && banner->loaded && banner->visible) {
            Box(list, l.banner, {0.98f, 0.96f, 0.88f, 1.0f});
            AddLabel(list, "Advertisement · tap to learn more", small, l.banner, kInk);
        }
        // Added after the banner, so the dark sheet covers that too.
        if (const auto& advert = _ads->CurrentAdvert()) {
            Box(list, {0, 0, screen.x, screen.y}, {0.05f, 0.07f, 0.10f, 0.92f});
            Box(list, l.advertPanel, kPanel, 36.0f * unit);
            const bool rewarded = advert->format == Platform::LocalAdSdk::AdFormat::Rewarded;
            glm::vec4 title = l.advertPanel;
            // The offset needs the full panel height, so y is moved before the height is cut: a
            // panel at y 180 and 720 high gives a title at 576, 216 high.
            title.y += title.w * 0.55f;
            title.w *= 0.3f;
            AddLabel(list, rewarded ? "Rewarded advertisement" : "Advertisement", big, title, kInk);
            glm::vec4 line = l.advertPanel;
            line.y += line.w * 0.25f;
            line.w *= 0.25f;
            // Rounded up, so 4.2 seconds reads 5 and 0 does not show while time is left.
            const int left = static_cast<int>(std::ceil(advert->RemainingSeconds()));
            std::string status;
            if (rewarded)
                status =
                    advert->rewardGranted ? "Reward earned - you can close it" : fmt::format("Reward in {} s", left);
            else
                status = advert->canClose ? "You can close it now" : fmt::format("Close in {} s", left);
            AddLabel(list, status, small, line, {0.35f, 0.40f, 0.48f, 1.0f});
            if (advert->canClose) {
                Box(list, l.advertClose, {0.96f, 0.42f, 0.38f, 1.0f}, l.advertClose.z * 0.5f);
                AddLabel(list, "X", small, l.advertClose, kPanel);
            }
        }
    }
    // Drawn last, over an advert if both are up; HandleEvent gives the dialog the press first to
    // match.
    if (_reviewShown) {
        Box(list, {0, 0, screen.x, screen.y}, {0.0f, 0.0f, 0.0f, 0.55f});
        Box(list, l.reviewPanel, kPanel, 36.0f * unit);
        glm::vec4 title = l.reviewPanel;
        title.y += title.w * 0.55f;
        title.w *= 0.35f;
        AddLabel(list, "Enjoying Ondrel? Rate it!", big, title, kInk);
        Box(list, l.reviewRate, kBlue, l.reviewRate.w * 0.5f);
        AddLabel(list, "Rate", small, l.reviewRate, kPanel);
        Box(list, l.reviewLater, kGrey, l.reviewLater.w * 0.5f);
        AddLabel(list, "Later", small, l.reviewLater, kInk);
    }
}

bool ServiceOverlay::HandleEvent(const SDL_Event& event, glm::vec2 screen) {
    glm::vec2 p{0.0f};
    bool press = false;
    // SDL can also report a touch as a mouse event; skipping those keeps one touch from counting
    // as two presses.
    if (event.type == SDL_MOUSEBUTTONDOWN && event.button.which != SDL_TOUCH_MOUSEID) {
        p = {static_cast<float>(event.button.x), screen.y - static_cast<float>(event.button.y)};
        press = true;
    } else if (event.type == SDL_FINGERDOWN) {
        // SDL gives finger positions as fractions of the window: y 0.25 on a screen 1080 high
        // becomes 810 from the bottom.
        p = {event.tfinger.x * screen.x, (1.0f - event.tfinger.y) * screen.y};
        press = true;
    }
    const Layout l = Place(screen);
    if (!Blocking()) {
        // The banner is the only thing of ours under the game while nothing blocks.
        if (press && _ads) {
            const auto* banner = _ads->Banner();
            if (banner && banner->loaded && banner->visible && Inside(l.banner, p)) {
                _ads->ClickBanner();
                return true;
            }
        }
        return false;
    }
    const bool pointer = event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP ||
                         event.type == SDL_MOUSEMOTION || event.type == SDL_FINGERDOWN || event.type == SDL_FINGERUP ||
                         event.type == SDL_FINGERMOTION || event.type == SDL_MOUSEWHEEL;
    // Keys and other events still reach the game while something blocks.
    if (!pointer) return false;
    // Moves, releases, the wheel and mouse presses made from touches are swallowed without any
    // effect.
    if (!press) return true;
    // A press outside both buttons leaves the dialog up but is still kept from the game and from
    // an advert beneath.
    if (_reviewShown) {
        if (Inside(l.reviewRate, p) || Inside(l.reviewLater, p)) _reviewShown = false;
        return true;
    }
    if (_ads && _ads->CurrentAdvert()) {
        // The close button lies within the panel, so it is tested first. Until the advert can be
        // closed, a press on that spot counts as a click on the advert.
        if (_ads->CurrentAdvert()->canClose && Inside(l.advertClose, p))
            _ads->CloseAdvert();
        else if (Inside(l.advertPanel, p))
            _ads->ClickAdvert();
    }
    return true;
}

}  // namespace Ondrel::App
