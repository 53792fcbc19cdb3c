#include "web/page_host.h"

#include <emscripten.h>

#include <algorithm>
#include <chrono>

#include "engine/base/log.h"
#include "engine/runner/scene_runner.h"

// page_host.js
extern "C" {
void frosty_host_attach();
void frosty_host_banner(int shown);
void frosty_host_card();
void frosty_host_card_gone();
void frosty_host_exit_dialog();
void frosty_host_grown_up_check(const char* address, int a, int b, int first, int second, int third);
void frosty_host_goodbye();
}

namespace web {
namespace {
PageHost* current = nullptr;
}

PageHost::PageHost(PageHostDef def)
    : def_(std::move(def)),
      random_(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count())) {
    current = this;
}

PageHost::~PageHost() {
    if (current == this) current = nullptr;
}

void PageHost::attach() {
    if (attached_) return;
    attached_ = true;
    frosty_host_attach();
    // The host's own place in every frame: a node above every screen that draws nothing and hears no
    // touch, scheduled before the game starts so it runs first, as the card watch needs.
    engine::SceneRunner& runner = engine::SceneRunner::instance();
    runner.setOverlay(std::make_unique<engine::Node>());
    runner.overlay()->schedule(
        [this](float dt) {
            if (!cardWatch_.screenGone(dt, cardShown_)) return;
            cardShown_ = false;
            frosty_host_card_gone();
        },
        0, "card outlives its screen");
}

bool PageHost::note(host::HostCall call) {
    if (observer_) observer_(call);
    return call.found;
}

bool PageHost::callStaticVoid(const std::string& classPath, const std::string& method,
                              const std::string& signature) {
    return note({classPath, method, signature, std::nullopt, dispatchVoid(classPath, method, signature)});
}

bool PageHost::dispatchVoid(const std::string& classPath, const std::string& method,
                            const std::string& signature) {
    if (classPath != def_.appActivityClass || signature != "()V" || !attached_) return false;
    if (method == "showAddBanner" || method == "hideAddBanner") {
        frosty_host_banner(method == "showAddBanner" ? 1 : 0);
        return true;
    }
    if (method == "showExitDialogue") {
        frosty_host_exit_dialog();
        return true;
    }
    if (method == "requestNewInterstitial") {
        prepared_ = true;
        shownThisRequest_ = false;
        closed_ = false;
        return true;
    }
    if (method == "showAdmobInterstitial") {
        // Asked for on every tick of the loading screen: shown once per request.
        cardWatch_.tick();
        if (prepared_ && !shownThisRequest_) {
            shownThisRequest_ = true;
            cardShown_ = true;
            frosty_host_card();
        }
        return true;
    }
    return false;
}

std::optional<bool> PageHost::callStaticBoolean(const std::string& classPath, const std::string& method,
                                                const std::string& signature) {
    const bool found =
        classPath == def_.appActivityClass && method == "isInterstialClosed" && signature == "()Z";
    note({classPath, method, signature, std::nullopt, found});
    if (!found) return std::nullopt;
    return closed_;
}

bool PageHost::callStaticVoidWithString(const std::string& classPath, const std::string& method,
                                        const std::string& signature, const std::string& address) {
    const bool found = classPath == def_.engineActivityClass && method == "openURL" &&
                       signature == "(Ljava/lang/String;)V" && attached_;
    note({classPath, method, signature, address, found});
    if (!found) return false;
    // Only the game's own two store pages ever leave the game, and only with a grown-up's answer.
    if (std::find(def_.allowedAddresses.begin(), def_.allowedAddresses.end(), address) ==
        def_.allowedAddresses.end()) {
        engine::log(engine::LogLevel::Warn, "host",
                    "refused to open an address that is not one of the store pages");
        return true;
    }
    std::uniform_int_distribution<int> digit(3, 9);
    const int a = digit(random_), b = digit(random_);
    const int answers[3] = {a + b, a + b + 2, a + b - 3};
    const int first = std::uniform_int_distribution<int>(0, 2)(random_);
    frosty_host_grown_up_check(address.c_str(), a, b, answers[first], answers[(first + 1) % 3],
                               answers[(first + 2) % 3]);
    return true;
}

void PageHost::leave() {
    if (def_.onLeave) def_.onLeave();
}

void PageHost::showGoodbye() {
    frosty_host_goodbye();
}

}  // namespace web

extern "C" {

EMSCRIPTEN_KEEPALIVE void frosty_host_card_closed() {
    if (web::current) web::current->cardClosed();
}

EMSCRIPTEN_KEEPALIVE void frosty_host_leave() {
    if (web::current) web::current->leave();
}

}  // extern "C"
