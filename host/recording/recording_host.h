// recording_host.h — a host for tests and scripted runs: it records every call the game makes.
//
// Any method can be left out, as if the app lacked it (the call is recorded as not found and has no
// effect), and isInterstialClosed answers whatever it was told (false at first). An observer sees each
// call as it is made, so the headless trace can print it in order with everything else.
// It does not check class paths or signatures against a list: tests compare the recorded calls.
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "game/app/host_bridge.h"

namespace host {

struct HostCall {
    std::string classPath;
    std::string method;
    std::string signature;
    std::optional<std::string> argument = std::nullopt;  // openURL's address
    bool found = true;                                   // false when the method was left out

    bool operator==(const HostCall&) const = default;
};

// "host showAddBanner", "host openURL \"<address>\"", with " (missing)" for a left-out method.
std::string traceLine(const HostCall& call);

class RecordingHost final : public game::HostBridge {
  public:
    using Observer = std::function<void(const HostCall&)>;
    // A program that runs for hours (a headless run, a demo, random play, a bench) sees each call
    // through the observer and keeps none: the loading screen alone asks twice a hundredth of a second.
    enum class Keep { Calls, Nothing };

    explicit RecordingHost(Keep keep = Keep::Calls) : keep_(keep) {}

    void setMissing(std::string_view method, bool missing);
    void setInterstitialClosed(bool closed) { interstitialClosed_ = closed; }
    void setObserver(Observer observer) { observer_ = std::move(observer); }

    // The calls kept (none with Keep::Nothing).
    const std::vector<HostCall>& calls() const { return calls_; }
    // Calls of one method that reached the host (left-out ones do not count), of those kept.
    int count(std::string_view method) const;
    void clearCalls() { calls_.clear(); }

    bool callStaticVoid(const std::string& classPath, const std::string& method,
                        const std::string& signature) override;
    bool callStaticVoidWithString(const std::string& classPath, const std::string& method,
                                  const std::string& signature, const std::string& utf8) override;
    std::optional<bool> callStaticBoolean(const std::string& classPath, const std::string& method,
                                          const std::string& signature) override;

  private:
    bool record(HostCall call);

    Keep keep_;
    std::set<std::string, std::less<>> missing_;
    bool interstitialClosed_ = false;
    Observer observer_;
    std::vector<HostCall> calls_;
};

}  // namespace host
