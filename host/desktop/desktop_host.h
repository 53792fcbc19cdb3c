// desktop_host.h — the host app's part on a desktop: a banner strip, a full-screen card of our own
// between stations (never a third-party advertisement), the exit dialog, and opening the store pages
// in the player's browser after a grown-up check.
//
// It answers the same calls the phone app answers, by class path, method name and signature; a call
// it does not know, or one switched off by a flag, is "not found" and the game skips it. All its
// pictures are drawn on the scene runner's overlay, above every screen, so scene changes leave it be.
//
//   requestNewInterstitial  prepares a card;     showAdmobInterstitial shows it, once per request;
//   isInterstialClosed      true once the child has closed it, until the next request.
//   The card goes with its loading screen when the screen's ticks stop (host/shared/card_watch.h).
//   openURL                 only the two configured store addresses, only after the grown-up check (a
//                           sum, its answer among twenty numbers: a guess passes one time in twenty);
//                           the browser is started directly (no shell), with the address as one argument
//                           and none of the game's open descriptors.
// Not here: network, accounts, anything that leaves the machine without a grown-up's say.
#pragma once

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/scene/node.h"
#include "game/app/host_bridge.h"
#include "host/shared/card_watch.h"

namespace host {

struct DesktopHostDef {
    std::string appActivityClass;
    std::string engineActivityClass;
    std::vector<std::string> allowedAddresses;  // the store page and the more-apps search
    bool banner = true;
    bool interstitial = true;
    // Opens an address in the browser; the default starts xdg-open without a shell.
    std::function<bool(const std::string& address)> openInBrowser;
    std::string fontPath = "fonts/Marker Felt.ttf";
};

class DesktopHost final : public game::HostBridge {
public:
    explicit DesktopHost(DesktopHostDef def);

    // Puts the host's pictures on the scene runner's overlay. Call once the runner has a view.
    void attach();

    bool callStaticVoid(const std::string& classPath, const std::string& method, const std::string& signature) override;
    bool callStaticVoidWithString(const std::string& classPath, const std::string& method,
                                  const std::string& signature, const std::string& utf8) override;
    std::optional<bool> callStaticBoolean(const std::string& classPath, const std::string& method,
                                          const std::string& signature) override;

    // What is on screen, for tests.
    bool bannerShown() const;
    bool cardShown() const;
    bool exitDialogShown() const;
    bool grownUpCheckShown() const;
    // The grown-up check's answer buttons, in canvas coordinates, and which one is right.
    static constexpr int kGrownUpChoices = 20;
    std::vector<engine::Rect> answerBoxes() const;
    int rightAnswer() const { return rightAnswer_; }

private:
    class Overlay;
    bool isApp(const std::string& classPath) const { return classPath == def_.appActivityClass; }

    DesktopHostDef def_;
    Overlay* overlay_ = nullptr;
    bool prepared_ = false;
    bool shownThisRequest_ = false;
    bool closed_ = false;
    CardWatch cardWatch_;
    int rightAnswer_ = 0;
    std::mt19937 random_;
};

// Starts `program` with `argument` as its one argument, without a shell; false when it cannot start.
bool spawnDetached(const std::string& program, const std::string& argument);

}  // namespace host
