// jni_host_bridge.h — the host bridge of the Android app: static Java methods called through JNI.
//
// Every call looks its method up afresh (FindClass, GetStaticMethodID), calls it and deletes the local
// references it made, the Java string first, then the class. A Java exception from a lookup or from the
// method itself is cleared at once, so a missing class, a missing method or a method that throws is
// skipped and the game thread carries on with nothing else changed. Nothing is cached and nothing is
// logged.
//
// Calls must come from a thread the VM knows (on Android the game's GL thread, which is a Java thread,
// so FindClass sees the app's classes); on any other thread the call is skipped.
// Builds against jni.h only (the NDK's, or a JDK's on the desktop); it does not link the VM.
#pragma once

#include <jni.h>

#include <string_view>

#include "game/app/host_bridge.h"

namespace host {

// A Java string holding exactly these UTF-8 characters (made from UTF-16: JNI's NewStringUTF takes
// its own modified UTF-8, which garbles characters beyond the BMP); bytes that are not UTF-8 become
// U+FFFD. A local reference for the caller to delete; null, with the exception cleared, when the VM
// could not make it.
jstring newJavaString(JNIEnv* env, std::string_view utf8);

class JniHostBridge final : public game::HostBridge {
  public:
    explicit JniHostBridge(JavaVM* vm) : vm_(vm) {}

    bool callStaticVoid(const std::string& classPath, const std::string& method,
                        const std::string& signature) override;
    // The string goes to Java exactly as given (as UTF-16; bytes that are not UTF-8 become U+FFFD).
    bool callStaticVoidWithString(const std::string& classPath, const std::string& method,
                                  const std::string& signature, const std::string& utf8) override;
    std::optional<bool> callStaticBoolean(const std::string& classPath, const std::string& method,
                                          const std::string& signature) override;

  private:
    JNIEnv* threadEnv() const;

    JavaVM* vm_;
};

}  // namespace host
