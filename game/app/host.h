// host.h — the calls the screens make into the app that hosts the game.
//
// Each call is looked up by the host's class path, method name and signature and skipped without a
// trace when the host does not have it: no retry, no log line, nothing else changes. The bridge in use
// is installed once at start-up (the JNI bridge on Android, the desktop host, a recording host in
// tests); with none installed every call is skipped. All calls are made on the game thread.
//
// The class paths and the store addresses are build settings (see game/app/CMakeLists.txt).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "game/app/host_bridge.h"

namespace game {

// Null skips every call. The bridge is not owned and must outlive its use.
void setHostBridge(HostBridge* bridge);
HostBridge* hostBridge();

// Installs a bridge for a scope (a test, a scripted run) and puts the previous one back.
class ScopedHostBridge {
  public:
    explicit ScopedHostBridge(HostBridge* bridge) : previous_(hostBridge()) { setHostBridge(bridge); }
    ~ScopedHostBridge() { setHostBridge(previous_); }
    ScopedHostBridge(const ScopedHostBridge&) = delete;
    ScopedHostBridge& operator=(const ScopedHostBridge&) = delete;

  private:
    HostBridge* previous_;
};

namespace host {

// On the app's activity.
void showAddBanner();
void hideAddBanner();
void showExitDialogue();
void requestNewInterstitial();
void showAdmobInterstitial();
// Whether the player has closed the interstitial; nothing when the host has no answer.
std::optional<bool> isInterstialClosed();

// On the engine's activity: asks the host to open a web address (zero-terminated UTF-8).
void openURL(const char* address);

// The title's two store addresses, from the build settings.
const char* storePageAddress();  // this app's store page
const char* moreAppsAddress();   // the store search for the developer's other apps

// How those addresses are made; query values are percent-encoded byte by byte (RFC 3986 unreserved
// characters stay as they are), so names with spaces, '&' or any language stay one value.
std::string percentEncode(std::string_view value);
std::string makeStorePageAddress(std::string_view storeBase, std::string_view packageId);
std::string makeMoreAppsAddress(std::string_view storeBase, std::string_view developerName);

}  // namespace host
}  // namespace game
