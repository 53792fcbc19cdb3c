// The JNI bridge against a real JVM hosting a small Java stand-in for the app (java/frosty/hosttest).
//
// A process can start only one VM, so a global environment starts it and every case shares it (CTest
// runs each case in a process of its own). With FROSTY_JNI_CHECK=1 the VM runs with -Xcheck:jni and
// a case fails on any line the VM prints while it runs: a leaked local reference, a JNI call made with
// an exception pending or one left unchecked.
#include "host/jni/jni_host_bridge.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// The JVM does not free all it allocated (itself, and through zlib for the jar) when it is destroyed;
// that is not the bridge's to find.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libjvm.so\nleak:libz.so\n";
}

namespace {

constexpr char kApp[] = "frosty/hosttest/AppActivity";
constexpr char kEngine[] = "frosty/hosttest/EngineActivity";
constexpr char kThrowing[] = "frosty/hosttest/ThrowingActivity";
constexpr char kOdd[] = "frosty/hosttest/OddActivity";
constexpr char kBroken[] = "frosty/hosttest/BrokenActivity";
constexpr char kCalls[] = "frosty/hosttest/Calls";

constexpr char kVoid[] = "()V";
constexpr char kBoolean[] = "()Z";
constexpr char kString[] = "(Ljava/lang/String;)V";

bool checkingVm() {
    const char* value = std::getenv("FROSTY_JNI_CHECK");
    return value != nullptr && std::string_view(value) == "1";
}

// Everything the VM prints goes through this hook as well as to stderr.
std::string& vmOutput() {
    static std::string output;
    return output;
}

jint JNICALL captureVmOutput(FILE* stream, const char* format, va_list args) {
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length <= 0) return 0;
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    text.pop_back();
    vmOutput() += text;
    std::fputs(text.c_str(), stream != nullptr ? stream : stderr);
    return length;
}

class JavaVmEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        std::vector<JavaVMOption> options;
        options.push_back({.optionString = classPath_.data(), .extraInfo = nullptr});
        options.push_back(
            {.optionString = vfprintfOption_.data(), .extraInfo = reinterpret_cast<void*>(&captureVmOutput)});
        if (checkingVm()) options.push_back({.optionString = checkOption_.data(), .extraInfo = nullptr});
        JavaVMInitArgs args{.version = JNI_VERSION_1_8,
                            .nOptions = static_cast<jint>(options.size()),
                            .options = options.data(),
                            .ignoreUnrecognized = JNI_FALSE};
        void* env = nullptr;
        ASSERT_EQ(JNI_CreateJavaVM(&vm, &env, &args), JNI_OK) << "could not start the JVM";
    }
    void TearDown() override {
        if (vm != nullptr) vm->DestroyJavaVM();
        vm = nullptr;
    }

    static inline JavaVM* vm = nullptr;

  private:
    std::string classPath_ = "-Djava.class.path=" FROSTY_TEST_CLASS_PATH;
    std::string vfprintfOption_ = "vfprintf";
    std::string checkOption_ = "-Xcheck:jni";
};

[[maybe_unused]] ::testing::Environment* const javaVm =
    ::testing::AddGlobalTestEnvironment(new JavaVmEnvironment);

JNIEnv* env() {
    void* env = nullptr;
    if (JavaVmEnvironment::vm == nullptr || JavaVmEnvironment::vm->GetEnv(&env, JNI_VERSION_1_8) != JNI_OK) {
        return nullptr;
    }
    return static_cast<JNIEnv*>(env);
}

// The test's own JNI calls to the recorder; they check for exceptions like the bridge does, so the
// checking VM has nothing to say about them.
template <typename Call>
auto callRecorder(const char* method, const char* signature, Call call) {
    JNIEnv* e = env();
    jclass calls = e->FindClass(kCalls);
    EXPECT_FALSE(e->ExceptionCheck());
    jmethodID id = e->GetStaticMethodID(calls, method, signature);
    EXPECT_FALSE(e->ExceptionCheck());
    auto result = call(e, calls, id);
    EXPECT_FALSE(e->ExceptionCheck());
    e->DeleteLocalRef(calls);
    return result;
}

std::string takeCalls() {
    return callRecorder("take", "()Ljava/lang/String;", [](JNIEnv* e, jclass calls, jmethodID id) {
        auto text = static_cast<jstring>(e->CallStaticObjectMethod(calls, id));
        EXPECT_FALSE(e->ExceptionCheck());
        const char* chars = e->GetStringUTFChars(text, nullptr);
        std::string result(chars);
        e->ReleaseStringUTFChars(text, chars);
        e->DeleteLocalRef(text);
        return result;
    });
}

int callCount() {
    return callRecorder("count", "()I", [](JNIEnv* e, jclass calls, jmethodID id) {
        return e->CallStaticIntMethod(calls, id);
    });
}

std::string lastAddress() {
    return callRecorder("lastAddressUtf8", "()[B", [](JNIEnv* e, jclass calls, jmethodID id) {
        auto bytes = static_cast<jbyteArray>(e->CallStaticObjectMethod(calls, id));
        EXPECT_FALSE(e->ExceptionCheck());
        std::string result(static_cast<std::size_t>(e->GetArrayLength(bytes)), '\0');
        e->GetByteArrayRegion(bytes, 0, static_cast<jsize>(result.size()),
                              reinterpret_cast<jbyte*>(result.data()));
        e->DeleteLocalRef(bytes);
        return result;
    });
}

void answerClosed(bool closed) {
    JNIEnv* e = env();
    jclass app = e->FindClass(kApp);
    ASSERT_FALSE(e->ExceptionCheck());
    jmethodID id = e->GetStaticMethodID(app, "answerClosed", "(Z)V");
    ASSERT_FALSE(e->ExceptionCheck());
    e->CallStaticVoidMethod(app, id, closed ? JNI_TRUE : JNI_FALSE);
    EXPECT_FALSE(e->ExceptionCheck());
    e->DeleteLocalRef(app);
}

struct HostMethod {
    const char* classPath;
    const char* method;
    const char* signature;
    const char* argument = nullptr;  // for (Ljava/lang/String;)V
};

// True when the call reached the host and returned normally.
bool call(host::JniHostBridge& bridge, const HostMethod& m) {
    const std::string_view signature = m.signature;
    if (signature == kBoolean)
        return bridge.callStaticBoolean(m.classPath, m.method, m.signature).has_value();
    if (signature == kString)
        return bridge.callStaticVoidWithString(m.classPath, m.method, m.signature, m.argument);
    return bridge.callStaticVoid(m.classPath, m.method, m.signature);
}

class JniHostBridgeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(env(), nullptr);
        takeCalls();
        answerClosed(false);
        outputStart_ = vmOutput().size();
    }
    void TearDown() override {
        if (env() == nullptr) return;
        EXPECT_FALSE(env()->ExceptionCheck()) << "a Java exception was left pending";
        if (checkingVm()) {
            EXPECT_EQ(vmOutput().substr(outputStart_), "") << "the checking VM complained";
        }
    }

    // After a skipped call the host still works as before.
    void expectHostStillAnswers() {
        EXPECT_TRUE(bridge_.callStaticVoid(kApp, "showAddBanner", kVoid));
        EXPECT_EQ(takeCalls(), "showAddBanner");
    }

    host::JniHostBridge bridge_{JavaVmEnvironment::vm};
    std::size_t outputStart_ = 0;
};

TEST_F(JniHostBridgeTest, EachCallArrivesAtItsMethod) {
    const HostMethod methods[] = {
        {kApp, "showAddBanner", kVoid},
        {kApp, "hideAddBanner", kVoid},
        {kApp, "showExitDialogue", kVoid},
        {kApp, "requestNewInterstitial", kVoid},
        {kApp, "showAdmobInterstitial", kVoid},
        {kApp, "isInterstialClosed", kBoolean},
        {kEngine, "openURL", kString, "https://store.example/store/apps/details?id=com.example.treat"},
    };
    for (const HostMethod& m : methods) {
        SCOPED_TRACE(m.method);
        EXPECT_TRUE(call(bridge_, m));
        EXPECT_EQ(takeCalls(), m.method);
    }
}

TEST_F(JniHostBridgeTest, IsInterstialClosedAnswersWhatJavaReturns) {
    for (const bool closed : {true, false}) {
        answerClosed(closed);
        EXPECT_EQ(bridge_.callStaticBoolean(kApp, "isInterstialClosed", kBoolean), closed);
    }
}

TEST_F(JniHostBridgeTest, LookupThatFailsSkipsTheCall) {
    const struct {
        const char* why;
        HostMethod method;
    } cases[] = {
        {"no such class", {"frosty/hosttest/NoSuchActivity", "showAddBanner", kVoid}},
        {"no such method", {kApp, "showBanner", kVoid}},
        {"returns int, not boolean", {kOdd, "isInterstialClosed", kBoolean}},
        {"instance method, not static", {kOdd, "showAddBanner", kVoid}},
        {"takes a string", {kOdd, "showExitDialogue", kVoid}},
        {"takes an Object", {kOdd, "openURL", kString, "https://store.example/"}},
        {"class initialiser throws", {kBroken, "showAddBanner", kVoid}},
        {"same class again, now unusable", {kBroken, "showAddBanner", kVoid}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_FALSE(call(bridge_, c.method));
        EXPECT_FALSE(env()->ExceptionCheck());
        EXPECT_EQ(takeCalls(), "");
        expectHostStillAnswers();
    }
}

TEST_F(JniHostBridgeTest, MethodThatThrowsIsSkippedAndItsExceptionCleared) {
    const HostMethod methods[] = {
        {kThrowing, "showExitDialogue", kVoid},
        {kThrowing, "isInterstialClosed", kBoolean},
        {kThrowing, "openURL", kString, "https://store.example/"},
    };
    for (const HostMethod& m : methods) {
        SCOPED_TRACE(m.method);
        EXPECT_FALSE(call(bridge_, m));
        EXPECT_FALSE(env()->ExceptionCheck());
        EXPECT_EQ(takeCalls(), m.method);
        expectHostStillAnswers();
    }
}

TEST_F(JniHostBridgeTest, OpenUrlReceivesTheExactAddress) {
    const struct {
        const char* why;
        const char* address;
        const char* received;
    } cases[] = {
        {"store search", "https://store.example/store/search?q=Frosty%20%26%20Co&c=apps",
         "https://store.example/store/search?q=Frosty%20%26%20Co&c=apps"},
        {"empty", "", ""},
        {"two-byte characters", "https://store.example/Ünal", "https://store.example/Ünal"},
        {"three-byte characters", "https://store.example/冰淇淋", "https://store.example/冰淇淋"},
        {"beyond the BMP (a surrogate pair in Java)", "https://store.example/🍦", "https://store.example/🍦"},
        {"cut-short sequence", "a\xC3", "a\xEF\xBF\xBD"},
        {"stray continuation byte", "\x80z", "\xEF\xBF\xBDz"},
        {"overlong slash", "\xC0\xAF", "\xEF\xBF\xBD"},
        {"encoded surrogate", "\xED\xA0\x80", "\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_TRUE(bridge_.callStaticVoidWithString(kEngine, "openURL", kString, c.address));
        EXPECT_EQ(lastAddress(), c.received);
    }
}

// One leaked reference per call would overflow this small frame many times over, which the checking
// VM reports (CheckingVmReportsAnOverflowingFrame shows that it does).
TEST_F(JniHostBridgeTest, ManyCallsLeaveNoLocalReferencesBehind) {
    constexpr int kRounds = 100'000;
    ASSERT_EQ(env()->PushLocalFrame(8), JNI_OK);
    for (int i = 0; i < kRounds; ++i) {
        bridge_.callStaticVoid(kApp, "showAdmobInterstitial", kVoid);
        bridge_.callStaticBoolean(kApp, "isInterstialClosed", kBoolean);
        bridge_.callStaticVoidWithString(kEngine, "openURL", kString, "https://store.example/🍦");
        bridge_.callStaticVoidWithString(kThrowing, "openURL", kString, "https://store.example/");
        bridge_.callStaticVoid(kApp, "showBanner", kVoid);
        bridge_.callStaticVoid(kBroken, "showAddBanner", kVoid);
        // A leak makes the checking VM count every live reference on every call: stop at its first word.
        if (vmOutput().size() > outputStart_) break;
    }
    env()->PopLocalFrame(nullptr);
    EXPECT_EQ(callCount(), 4 * kRounds);
}

TEST_F(JniHostBridgeTest, CheckingVmReportsAnOverflowingFrame) {
    if (!checkingVm()) GTEST_SKIP() << "runs with FROSTY_JNI_CHECK=1";
    ASSERT_EQ(env()->PushLocalFrame(8), JNI_OK);
    // The checking VM allows a margin of 32 over the capacity asked for.
    for (int i = 0; i < 100; ++i) env()->NewStringUTF("leaked");
    env()->PopLocalFrame(nullptr);
    EXPECT_NE(vmOutput().find("exceeds capacity", outputStart_), std::string::npos) << vmOutput();
    vmOutput().resize(outputStart_);  // the complaint this case asked for
}

TEST_F(JniHostBridgeTest, CallFromAThreadTheVmDoesNotKnowIsSkipped) {
    bool reached = true;
    std::thread([&] { reached = bridge_.callStaticVoid(kApp, "showAddBanner", kVoid); }).join();
    EXPECT_FALSE(reached);
    EXPECT_EQ(takeCalls(), "");
}

}  // namespace
