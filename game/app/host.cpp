/*
 * Passes the game's requests to the host through one installed bridge, and builds the store
 * addresses the title can open. The activity calls and openURL read the same bridge pointer at
 * each call, so installing another takes effect at once. The address functions need no bridge.
 */
#include "game/app/host.h"

#include "game/app/host_settings.h"

namespace game {
namespace {

HostBridge* installedBridge = nullptr;

// JNI method descriptors: the parentheses hold the argument types, and what follows is the result,
// V for void and Z for boolean.
constexpr char kNoArguments[] = "()V";
constexpr char kAnswersBoolean[] = "()Z";
constexpr char kTakesString[] = "(Ljava/lang/String;)V";

// A method the host lacks only returns false here; the game carries on as if it had been called.
void callAppActivity(const char* method) {
    if (installedBridge == nullptr) return;
    installedBridge->callStaticVoid(host::settings::kAppActivityClass, method, kNoArguments);
}

}  // namespace

void setHostBridge(HostBridge* bridge) {
    installedBridge = bridge;
}

HostBridge* hostBridge() {
    return installedBridge;
}

namespace host {

void showAddBanner() {
    callAppActivity("showAddBanner");
}

void hideAddBanner() {
    callAppActivity("hideAddBanner");
}

void showExitDialogue() {
    callAppActivity("showExitDialogue");
}

void requestNewInterstitial() {
    callAppActivity("requestNewInterstitial");
}

void showAdmobInterstitial() {
    callAppActivity("showAdmobInterstitial");
}

// An empty optional is not false: without a bridge nobody has said whether the interstitial is
// still open.
std::optional<bool> isInterstialClosed() {
    if (installedBridge == nullptr) return std::nullopt;
    return installedBridge->callStaticBoolean(settings::kAppActivityClass, "isInterstialClosed",
                                              kAnswersBoolean);
}

void openURL(const char* address) {
    if (installedBridge == nullptr || address == nullptr) return;
    installedBridge->callStaticVoidWithString(settings::kEngineActivityClass, "openURL", kTakesString,
                                              address);
}

const char* storePageAddress() {
    // Built on the first call and kept for the rest of the run, so the returned pointer stays
    // valid for callers that hold on to it.
    static const std::string address = makeStorePageAddress(settings::kStoreBase, settings::kAppPackageId);
    return address.c_str();
}

const char* moreAppsAddress() {
    static const std::string address = makeMoreAppsAddress(settings::kStoreBase, settings::kDeveloperName);
    return address.c_str();
}

// Works on bytes, so a letter of several bytes becomes several escapes: "a b&" gives "a%20b%26",
// and "é" in UTF-8 gives "%C3%A9".
std::string percentEncode(std::string_view value) {
    static constexpr char kHexDigits[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(value.size());
    for (const char c : value) {
        // Plain char may be signed; without the cast a byte above 0x7F could turn negative and
        // index outside kHexDigits.
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                                (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                                byte == '~';
        if (unreserved) {
            encoded += c;
        } else {
            encoded += '%';
            encoded += kHexDigits[byte >> 4];
            encoded += kHexDigits[byte & 0x0F];
        }
    }
    return encoded;
}

std::string makeStorePageAddress(std::string_view storeBase, std::string_view packageId) {
    // The base goes in unescaped and the path brings its own slash, so a base ending in one would
    // give two.
    return std::string(storeBase) + "/store/apps/details?id=" + percentEncode(packageId);
}

std::string makeMoreAppsAddress(std::string_view storeBase, std::string_view developerName) {
    // "&c=apps" is added after encoding so that its '&' still separates parameters, while one
    // inside the name becomes %26.
    return std::string(storeBase) + "/store/search?q=" + percentEncode(developerName) + "&c=apps";
}

}  // namespace host
}  // namespace game
