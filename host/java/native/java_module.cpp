// java_module.cpp — the game as a library a Java VM loads (System.loadLibrary): its JNI entry points.
//
// JNI_OnLoad keeps the VM and registers the natives, so a class path that does not match the Java
// classes fails the load itself, loudly, rather than the first frame:
//   on the engine's activity   frostyNativeEntry()          the entry hook, with the caller's environment
//                              runGame(byte[][], Runnable)  the desktop program's flags (UTF-8) and run
//                              enterBackground(), enterForeground()   the app left / came back
//   on HostCalls (optional)    trace, showOnScreen          how the Java host's methods reach the run
// Nothing else leaves the library (see java_module.map).
//
// Threads: runGame runs the whole game on the thread that calls it, which owns the window and its GL
// context; the VM knows that thread, so the JNI bridge's host calls are made on it. The lifecycle
// natives may come from any thread: they only post an event to the window's queue.
#include <jni.h>

#include <SDL.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "desktop/program.h"
#include "game/app/app_delegate.h"
#include "game/app/host_settings.h"
#include "host/jni/jni_host_bridge.h"
#include "host/recording/recording_host.h"

namespace {

namespace settings = game::host::settings;

constexpr char kHostCallsClass[] = "com/frostytreatstand/host/HostCalls";

// What the running game lends the Java host's methods; null outside a run.
game::HostBridge* onScreenHost = nullptr;
engine::Trace* runTrace = nullptr;

// Clears a pending Java exception, printing it first; true when there was one.
bool reportException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionDescribe();  // prints and clears
    return true;
}

std::string bytesOf(JNIEnv* env, jbyteArray bytes) {
    if (bytes == nullptr) return {};
    std::string text(static_cast<std::size_t>(env->GetArrayLength(bytes)), '\0');
    env->GetByteArrayRegion(bytes, 0, static_cast<jsize>(text.size()), reinterpret_cast<jbyte*>(text.data()));
    return text;
}

// Method names are plain ASCII, the same in JNI's modified UTF-8.
std::string nameOf(JNIEnv* env, jstring name) {
    if (name == nullptr) return {};
    const char* chars = env->GetStringUTFChars(name, nullptr);
    if (chars == nullptr) return {};
    std::string text(chars);
    env->ReleaseStringUTFChars(name, chars);
    return text;
}

game::HostBridge* bridgeFor(void* hostEnvironment) {
    JavaVM* vm = nullptr;
    if (static_cast<JNIEnv*>(hostEnvironment)->GetJavaVM(&vm) != JNI_OK) return nullptr;
    static host::JniHostBridge bridge(vm);
    return &bridge;
}

// --- the engine's activity -----------------------------------------------------------------------

void JNICALL frostyNativeEntry(JNIEnv* env, jclass) {
    game::frosty_native_entry(env);
}

// A script's `host METHOD ANSWER` line, for HostCalls.answer(String, String).
bool answerInJava(JNIEnv* env, const std::vector<std::string>& words) {
    jclass calls = env->FindClass(kHostCallsClass);
    if (reportException(env) || calls == nullptr) return false;
    bool understood = false;
    jmethodID answer = env->GetStaticMethodID(calls, "answer", "(Ljava/lang/String;Ljava/lang/String;)Z");
    if (!reportException(env) && answer != nullptr && words.size() == 2) {
        jstring method = host::newJavaString(env, words[0]);
        jstring value = host::newJavaString(env, words[1]);
        if (method != nullptr && value != nullptr) {
            understood = env->CallStaticBooleanMethod(calls, answer, method, value) != JNI_FALSE;
            if (reportException(env)) understood = false;
        }
        if (value != nullptr) env->DeleteLocalRef(value);
        if (method != nullptr) env->DeleteLocalRef(method);
    }
    env->DeleteLocalRef(calls);
    return understood;
}

jint JNICALL runGame(JNIEnv* env, jclass, jobjectArray flags, jobject enterGame) {
    // argv as the desktop program gets it: its name, then the flags.
    std::vector<std::string> words{"frosty-treat-stand"};
    const jsize count = flags != nullptr ? env->GetArrayLength(flags) : 0;
    for (jsize i = 0; i < count; ++i) {
        auto flag = static_cast<jbyteArray>(env->GetObjectArrayElement(flags, i));
        words.push_back(bytesOf(env, flag));
        if (flag != nullptr) env->DeleteLocalRef(flag);
    }
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    desktop::HostingApp app{
        .enterGame =
            [env, enterGame] {
                if (enterGame == nullptr) return;
                jclass runnable = env->GetObjectClass(enterGame);
                jmethodID run = env->GetMethodID(runnable, "run", "()V");
                if (!reportException(env) && run != nullptr) {
                    env->CallVoidMethod(enterGame, run);
                    reportException(env);
                }
                env->DeleteLocalRef(runnable);
            },
        .answerHostLine = [env](const std::vector<std::string>& line) { return answerInJava(env, line); },
        .useRun =
            [](game::HostBridge* host, engine::Trace* trace) {
                onScreenHost = host;
                runTrace = trace;
            },
    };
    return desktop::runProgram(static_cast<int>(words.size()), argv.data(), &app);
}

// SDL's queue takes events from any thread; the window's loop turns these into the game's
// background and foreground hooks, as SDL's own activity does on a phone.
void postLifecycle(SDL_EventType type) {
    SDL_Event event{};
    event.type = type;
    SDL_PushEvent(&event);
}

void JNICALL enterBackground(JNIEnv*, jclass) { postLifecycle(SDL_APP_WILLENTERBACKGROUND); }
void JNICALL enterForeground(JNIEnv*, jclass) { postLifecycle(SDL_APP_DIDENTERFOREGROUND); }

// --- HostCalls: the Java host's methods reaching the run -----------------------------------------

void JNICALL traceHostCall(JNIEnv* env, jclass, jstring method, jbyteArray argument) {
    if (runTrace == nullptr) return;
    host::HostCall call;
    call.method = nameOf(env, method);
    if (argument != nullptr) call.argument = bytesOf(env, argument);
    const std::string line = host::traceLine(call);
    runTrace->event("host", line.substr(line.find(' ') + 1));
}

// -1 when the run shows no host of its own (headless) or it does not answer; else the answer (0 or 1).
jint JNICALL showOnScreen(JNIEnv* env, jclass, jstring methodName, jbyteArray argument) {
    if (onScreenHost == nullptr) return -1;
    const std::string method = nameOf(env, methodName);
    if (method == "openURL")
        return onScreenHost->callStaticVoidWithString(settings::kEngineActivityClass, method,
                                                      "(Ljava/lang/String;)V", bytesOf(env, argument))
                   ? 1
                   : 0;
    if (method == "isInterstialClosed") {
        const std::optional<bool> closed =
            onScreenHost->callStaticBoolean(settings::kAppActivityClass, method, "()Z");
        return closed ? static_cast<jint>(*closed) : -1;
    }
    return onScreenHost->callStaticVoid(settings::kAppActivityClass, method, "()V") ? 1 : 0;
}

// --- registration --------------------------------------------------------------------------------

template <std::size_t N>
bool registerNatives(JNIEnv* env, const char* classPath, const JNINativeMethod (&methods)[N], bool required) {
    jclass target = env->FindClass(classPath);
    if (env->ExceptionCheck() || target == nullptr) {
        env->ExceptionClear();
        if (required) std::fprintf(stderr, "frosty-treat-stand: the Java host has no class %s\n", classPath);
        return !required;
    }
    const bool registered = env->RegisterNatives(target, methods, static_cast<jint>(N)) == JNI_OK;
    if (!registered) {
        env->ExceptionClear();
        std::fprintf(stderr, "frosty-treat-stand: %s does not declare the game's native methods\n", classPath);
    }
    env->DeleteLocalRef(target);
    return registered;
}

// JNINativeMethod's fields are plain char* in older jni.h files.
char* text(const char* literal) { return const_cast<char*>(literal); }  // NOLINT

}  // namespace

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    void* environment = nullptr;
    if (vm->GetEnv(&environment, JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;
    JNIEnv* env = static_cast<JNIEnv*>(environment);

    const JNINativeMethod engineActivity[] = {
        {text("frostyNativeEntry"), text("()V"), reinterpret_cast<void*>(&frostyNativeEntry)},
        {text("runGame"), text("([[BLjava/lang/Runnable;)I"), reinterpret_cast<void*>(&runGame)},
        {text("enterBackground"), text("()V"), reinterpret_cast<void*>(&enterBackground)},
        {text("enterForeground"), text("()V"), reinterpret_cast<void*>(&enterForeground)},
    };
    const JNINativeMethod hostCalls[] = {
        {text("trace"), text("(Ljava/lang/String;[B)V"), reinterpret_cast<void*>(&traceHostCall)},
        {text("showOnScreen"), text("(Ljava/lang/String;[B)I"), reinterpret_cast<void*>(&showOnScreen)},
    };
    // A phone's app need not carry our desktop stand-in for its methods.
    if (!registerNatives(env, settings::kEngineActivityClass, engineActivity, true) ||
        !registerNatives(env, kHostCallsClass, hostCalls, false))
        return JNI_ERR;
    game::setHostEnvironmentBridge(&bridgeFor);
    return JNI_VERSION_1_6;
}
