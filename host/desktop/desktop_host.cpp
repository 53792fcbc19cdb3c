#include "host/desktop/desktop_host.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/base/log.h"
#include "engine/runner/scene_runner.h"
#include "engine/scene/solid_rect.h"
#include "engine/scene/text_label.h"
#include "engine/scene/touch_listener.h"

extern char** environ;

namespace host {
namespace {

using engine::Color4;
using engine::Rect;
using engine::Size;
using engine::Vec2;

constexpr Color4 kBackdrop{0.1f, 0.05f, 0.15f, 0.55f};
constexpr Color4 kPanel{1.0f, 0.96f, 0.88f, 1};
constexpr Color4 kInk{0.35f, 0.18f, 0.3f, 1};
constexpr Color4 kBerry{0.93f, 0.35f, 0.55f, 1};
constexpr Color4 kMint{0.36f, 0.78f, 0.62f, 1};
constexpr Color4 kSky{0.4f, 0.66f, 0.95f, 1};
constexpr Color4 kWhite{1, 1, 1, 1};

bool isVoidNoArgs(const std::string& signature) { return signature == "()V"; }

}  // namespace

// The host's pictures: a banner strip and three cards that cover the screen while they are up.
class DesktopHost::Overlay final : public engine::Node {
public:
    struct Card {
        engine::Node* root = nullptr;
        std::vector<std::pair<engine::SolidRect*, std::function<void()>>> buttons;
        engine::TextLabel* message = nullptr;
    };

    explicit Overlay(const std::string& font) : font_(font) {
        setAnchorPoint({0, 0});
        setContentSize({960, 640});
        banner = addChild(std::make_unique<engine::SolidRect>(Size{468, 46}, kBerry), 0);
        banner->setAnchorPoint({0.5f, 0});
        banner->setPosition(480, 594);
        addLabel(banner, "FrostyTreatStand  -  treats made with love", 20, kWhite, {234, 23});
        banner->setVisible(false);

        auto listener = std::make_unique<engine::TouchListener>();
        listener->swallowTouches = true;
        listener->onBegan = [this](const engine::Touch& t) { return press(t.location); };
        addTouchListener(std::move(listener));
    }

    engine::TextLabel* addLabel(engine::Node* parent, const std::string& text, int size, Color4 color, Vec2 at) {
        auto* label = parent->addChild(std::make_unique<engine::TextLabel>(text, font_, size), 1);
        label->setTextColor(color);
        label->setPosition(at);
        return label;
    }

    // A full-screen card: a dimmed backdrop and a panel with a title, a message and buttons.
    Card makeCard(const std::string& title, const std::string& message, Size panelSize) {
        Card card;
        card.root = addChild(std::make_unique<engine::SolidRect>(Size{960, 640}, kBackdrop), 10);
        card.root->setAnchorPoint({0, 0});
        // While a card is up the pointer is a hand over its own buttons only.
        card.root->setPointerHint(engine::PointerHint::Block);
        auto* panel = card.root->addChild(std::make_unique<engine::SolidRect>(panelSize, kPanel), 0);
        panel->setPosition(480, 320);
        addLabel(panel, title, 40, kBerry, {panelSize.width / 2, panelSize.height - 50});
        card.message = addLabel(panel, message, 24, kInk, {panelSize.width / 2, panelSize.height - 110});
        card.root->setVisible(false);
        cards_.push_back(&card.root);
        return card;
    }

    void addButton(Card& card, const std::string& text, Color4 color, Vec2 centreOnPanel, Size size,
                   std::function<void()> onPress) {
        engine::Node* panel = card.root->children().front().get();
        auto* box = panel->addChild(std::make_unique<engine::SolidRect>(size, color), 1);
        box->setPosition(centreOnPanel);
        box->setPointerHint(engine::PointerHint::Press);
        addLabel(box, text, 26, kWhite, {size.width / 2, size.height / 2});
        card.buttons.emplace_back(box, std::move(onPress));
    }

    static Rect canvasBox(const engine::Node* n) {
        return n->nodeToWorldTransform().applyToRect({{0, 0}, n->contentSize()});
    }

    bool press(Vec2 p) {
        for (Card* card : {&grownUp, &exitDialog, &interstitial}) {
            if (!card->root || !card->root->isVisible()) continue;
            for (auto& [box, onPress] : card->buttons)
                if (box->isVisibleOnScreen() && canvasBox(box).contains(p)) {
                    const auto action = onPress;  // it may rebuild the buttons it belongs to
                    action();
                    break;
                }
            return true;  // a card takes every touch while it is up
        }
        return false;
    }

    engine::SolidRect* banner = nullptr;
    Card interstitial, exitDialog, grownUp;

private:
    std::string font_;
    std::vector<engine::Node**> cards_;
};

DesktopHost::DesktopHost(DesktopHostDef def)
    : def_(std::move(def)),
      random_(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count())) {
    if (!def_.openInBrowser) def_.openInBrowser = [](const std::string& a) { return spawnDetached("xdg-open", a); };
}

void DesktopHost::attach() {
    auto overlay = std::make_unique<Overlay>(def_.fontPath);
    Overlay* o = overlay.get();

    o->interstitial = o->makeCard("Treat break!", "Wash your hands, the next station is coming.", {580, 330});
    o->addButton(o->interstitial, "On we go!", kMint, {290, 70}, {220, 70}, [this, o] {
        o->interstitial.root->setVisible(false);
        closed_ = true;
    });

    o->exitDialog = o->makeCard("Leave the stand?", "Your treat will wait for you.", {520, 300});
    o->addButton(o->exitDialog, "Stay", kMint, {370, 70}, {170, 70},
                 [o] { o->exitDialog.root->setVisible(false); });
    o->addButton(o->exitDialog, "Leave", kBerry, {150, 70}, {170, 70}, [] { engine::SceneRunner::instance().end(); });

    o->grownUp = o->makeCard("Grown-ups only", "", {580, 460});
    overlay_ = o;
    engine::SceneRunner::instance().setOverlay(std::move(overlay));
    // Scheduled before the game starts, so it runs at the start of each frame, as the watch needs.
    o->schedule(
        [this, o](float dt) {
            if (cardWatch_.screenGone(dt, o->interstitial.root->isVisible())) o->interstitial.root->setVisible(false);
        },
        0, "card outlives its screen");
}

bool DesktopHost::callStaticVoid(const std::string& classPath, const std::string& method,
                                 const std::string& signature) {
    if (!isApp(classPath) || !isVoidNoArgs(signature) || !overlay_) return false;
    if (method == "showAddBanner" || method == "hideAddBanner") {
        if (!def_.banner) return false;
        overlay_->banner->setVisible(method == "showAddBanner");
        return true;
    }
    if (method == "showExitDialogue") {
        overlay_->exitDialog.root->setVisible(true);
        return true;
    }
    if (method == "requestNewInterstitial") {
        if (!def_.interstitial) return false;
        prepared_ = true;
        shownThisRequest_ = false;
        closed_ = false;
        return true;
    }
    if (method == "showAdmobInterstitial") {
        if (!def_.interstitial) return false;
        // Asked for on every tick of the loading screen: shown once per request.
        cardWatch_.tick();
        if (prepared_ && !shownThisRequest_) {
            shownThisRequest_ = true;
            overlay_->interstitial.root->setVisible(true);
        }
        return true;
    }
    return false;
}

std::optional<bool> DesktopHost::callStaticBoolean(const std::string& classPath, const std::string& method,
                                                   const std::string& signature) {
    if (!isApp(classPath) || method != "isInterstialClosed" || signature != "()Z" || !def_.interstitial)
        return std::nullopt;
    return closed_;
}

bool DesktopHost::callStaticVoidWithString(const std::string& classPath, const std::string& method,
                                           const std::string& signature, const std::string& address) {
    if (classPath != def_.engineActivityClass || method != "openURL" || signature != "(Ljava/lang/String;)V" ||
        !overlay_)
        return false;
    // Only the game's own two store pages ever leave the game, and only with a grown-up's answer.
    if (std::find(def_.allowedAddresses.begin(), def_.allowedAddresses.end(), address) ==
        def_.allowedAddresses.end()) {
        engine::log(engine::LogLevel::Warn, "host", "refused to open an address that is not one of the store pages");
        return true;
    }
    // A sum a grown-up does at a glance, and twenty numbers in order to find it among: the right one's
    // place is drawn afresh each time, so a child's guess passes one time in twenty whatever it is.
    std::uniform_int_distribution<int> tens(20, 39), units(3, 9), place(0, kGrownUpChoices - 1);
    const int a = tens(random_), b = units(random_);
    rightAnswer_ = place(random_);
    const int first = a + b - rightAnswer_;
    Overlay::Card& card = overlay_->grownUp;
    card.buttons.clear();
    engine::Node* panel = card.root->children().front().get();
    // The buttons of an earlier check go; the title and the question stay.
    std::vector<engine::Node*> old;
    for (const auto& child : panel->children())
        if (dynamic_cast<engine::SolidRect*>(child.get())) old.push_back(child.get());
    for (engine::Node* n : old) n->removeFromParent();
    card.message->setText("What is " + std::to_string(a) + " + " + std::to_string(b) + "?");
    // Five to a row, four rows, read like a page; each box 96 × 48, wide apart for a finger.
    for (int i = 0; i < kGrownUpChoices; ++i) {
        const bool right = i == rightAnswer_;
        const Vec2 centre{82.0f + 104.0f * static_cast<float>(i % 5), 290.0f - 54.0f * static_cast<float>(i / 5)};
        overlay_->addButton(card, std::to_string(first + i), kSky, centre, {96, 48}, [this, right, address, &card] {
                                card.root->setVisible(false);
                                if (right && !def_.openInBrowser(address))
                                    engine::log(engine::LogLevel::Warn, "host", "could not start the web browser");
                            });
    }
    overlay_->addButton(card, "Back to the game", kBerry, {290, 40}, {300, 56}, [&card] { card.root->setVisible(false); });
    card.root->setVisible(true);
    return true;
}

bool DesktopHost::bannerShown() const { return overlay_ && overlay_->banner->isVisible(); }
bool DesktopHost::cardShown() const { return overlay_ && overlay_->interstitial.root->isVisible(); }
bool DesktopHost::exitDialogShown() const { return overlay_ && overlay_->exitDialog.root->isVisible(); }
bool DesktopHost::grownUpCheckShown() const { return overlay_ && overlay_->grownUp.root->isVisible(); }

std::vector<engine::Rect> DesktopHost::answerBoxes() const {
    std::vector<engine::Rect> boxes;
    if (!overlay_) return boxes;
    for (std::size_t i = 0; i < kGrownUpChoices && i < overlay_->grownUp.buttons.size(); ++i)
        boxes.push_back(Overlay::canvasBox(overlay_->grownUp.buttons[i].first));
    return boxes;
}

bool spawnDetached(const std::string& program, const std::string& argument) {
    std::string p = program, a = argument;
    char* argv[] = {p.data(), a.data(), nullptr};
    // The browser gets nothing of ours but the standard three: no picture, font or music file, no
    // socket to the display or the sound server, whether or not whoever opened it asked for it to be
    // closed on exec (libraries mostly do not).
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return false;
    const bool closing = posix_spawn_file_actions_addclosefrom_np(&actions, 3) == 0;
    pid_t pid = 0;
    const bool started = closing && posix_spawnp(&pid, p.c_str(), &actions, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (!started) return false;
    // The game never waits for the browser; a thread of its own reaps the launcher when it ends.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

}  // namespace host
