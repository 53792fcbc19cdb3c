// page_host.h — the host app's part in a web page: a banner strip, a full-screen card of our own
// between stations (never third-party advertising), the exit dialog, and the store pages opened in a
// new tab after a grown-up check. All of them are page elements above the canvas (page_host.js).
//
// It answers the calls the phone app answers, by class path, method name and signature, as the desktop
// host does; a call it does not know is "not found" and the game skips it.
//   requestNewInterstitial  prepares a card;     showAdmobInterstitial shows it, once per request;
//   isInterstialClosed      true once the child has closed it, until the next request.
//   The card goes with its loading screen when the screen's ticks stop (host/shared/card_watch.h).
//   showExitDialogue        an in-page dialog: stay, or leave to a "see you soon" page (a page cannot
//                           close its own tab).
//   openURL                 only the two configured store addresses, only after the grown-up check.
// Not here: network, accounts, anything that leaves the page without a grown-up's say.
#pragma once

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "game/app/host_bridge.h"
#include "host/recording/recording_host.h"
#include "host/shared/card_watch.h"

namespace web {

struct PageHostDef {
    std::string appActivityClass;
    std::string engineActivityClass;
    std::vector<std::string> allowedAddresses;  // the store page and the more-apps search
    std::function<void()> onLeave;              // the exit dialog's "leave"
};

class PageHost final : public game::HostBridge {
  public:
    explicit PageHost(PageHostDef def);
    ~PageHost() override;

    // Makes the page elements (hidden). Once, before the game's first host call.
    void attach();
    // Every call as it is made, in the recording host's form, for the trace.
    void setObserver(std::function<void(const host::HostCall&)> observer) { observer_ = std::move(observer); }
    // The page's goodbye: everything of the host goes and the "see you soon" note shows.
    void showGoodbye();

    bool callStaticVoid(const std::string& classPath, const std::string& method,
                        const std::string& signature) override;
    bool callStaticVoidWithString(const std::string& classPath, const std::string& method,
                                  const std::string& signature, const std::string& utf8) override;
    std::optional<bool> callStaticBoolean(const std::string& classPath, const std::string& method,
                                          const std::string& signature) override;

    // From the page.
    void cardClosed() {
        closed_ = true;
        cardShown_ = false;
    }
    void leave();

  private:
    bool dispatchVoid(const std::string& classPath, const std::string& method, const std::string& signature);
    bool note(host::HostCall call);

    PageHostDef def_;
    std::function<void(const host::HostCall&)> observer_;
    bool attached_ = false;
    bool prepared_ = false;
    bool shownThisRequest_ = false;
    bool closed_ = false;
    bool cardShown_ = false;
    host::CardWatch cardWatch_;
    std::mt19937 random_;
};

}  // namespace web
