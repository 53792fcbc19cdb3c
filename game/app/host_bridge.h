// host_bridge.h — the way into the app that hosts the game (advertising, exit dialog, web pages).
//
// The host answers calls to static methods that are looked up by class path, method name and JNI-style
// signature. A method the host does not have is skipped: the call returns false (or nothing) and has no
// other effect. Implementations live in host/: the JNI bridge for the Android app, the desktop host, and
// a recording host for tests. Every call is synchronous and must return at once.
#pragma once

#include <optional>
#include <string>

namespace game {

class HostBridge {
public:
    virtual ~HostBridge() = default;

    // A static method returning nothing, without arguments ("()V"). False when it was not found.
    virtual bool callStaticVoid(const std::string& classPath, const std::string& method,
                                const std::string& signature) = 0;
    // A static method taking one string ("(Ljava/lang/String;)V"), given as UTF-8.
    virtual bool callStaticVoidWithString(const std::string& classPath, const std::string& method,
                                          const std::string& signature, const std::string& utf8) = 0;
    // A static method returning a boolean ("()Z"); nothing when it was not found.
    virtual std::optional<bool> callStaticBoolean(const std::string& classPath, const std::string& method,
                                                  const std::string& signature) = 0;
};

}  // namespace game
