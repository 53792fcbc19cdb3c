#include "host/jni/jni_host_bridge.h"

#include <string_view>
#include <vector>

namespace host {
namespace {

// Clears a pending Java exception; true when there was one.
bool clearException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

// Lives only for one call; the class is a local reference the caller deletes.
struct MethodRecord {
    jclass classRef = nullptr;
    jmethodID method = nullptr;
};

bool lookUp(JNIEnv* env, const std::string& classPath, const std::string& method,
            const std::string& signature, MethodRecord& record) {
    record.classRef = env->FindClass(classPath.c_str());
    if (clearException(env) || record.classRef == nullptr) {
        if (record.classRef != nullptr) env->DeleteLocalRef(record.classRef);
        return false;
    }
    // Also runs the class's static initialiser the first time; an exception from there is cleared too.
    record.method = env->GetStaticMethodID(record.classRef, method.c_str(), signature.c_str());
    if (clearException(env) || record.method == nullptr) {
        env->DeleteLocalRef(record.classRef);
        return false;
    }
    return true;
}

// NewStringUTF expects JNI's modified UTF-8, in which characters beyond the BMP are surrogate pairs;
// handing it real UTF-8 garbles them (and a checking VM aborts), so the string is made from UTF-16.
std::vector<jchar> utf16FromUtf8(std::string_view utf8) {
    constexpr jchar kReplacement = 0xFFFD;
    std::vector<jchar> out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        // The lead byte gives the sequence length, its payload bits and the smallest code point that
        // needs that many bytes (anything smaller is an overlong form).
        std::size_t length = 0;
        char32_t codePoint = 0;
        char32_t smallest = 0;
        if ((lead & 0xE0) == 0xC0) {
            length = 2;
            codePoint = lead & 0x1F;
            smallest = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            codePoint = lead & 0x0F;
            smallest = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            codePoint = lead & 0x07;
            smallest = 0x10000;
        } else {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        std::size_t n = 1;
        for (; n < length && i + n < utf8.size(); ++n) {
            const auto next = static_cast<unsigned char>(utf8[i + n]);
            if ((next & 0xC0) != 0x80) break;
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        i += n;
        // Cut short, overlong, a surrogate or past U+10FFFF: one replacement for what was read.
        if (n < length || codePoint < smallest || codePoint > 0x10FFFF ||
            (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
            out.push_back(kReplacement);
        } else if (codePoint >= 0x10000) {
            codePoint -= 0x10000;
            out.push_back(static_cast<jchar>(0xD800 + (codePoint >> 10)));
            out.push_back(static_cast<jchar>(0xDC00 + (codePoint & 0x3FF)));
        } else {
            out.push_back(static_cast<jchar>(codePoint));
        }
    }
    return out;
}

}  // namespace

jstring newJavaString(JNIEnv* env, std::string_view utf8) {
    const std::vector<jchar> text = utf16FromUtf8(utf8);
    jstring string = env->NewString(text.data(), static_cast<jsize>(text.size()));
    if (clearException(env)) {
        if (string != nullptr) env->DeleteLocalRef(string);
        return nullptr;
    }
    return string;
}

JNIEnv* JniHostBridge::threadEnv() const {
    void* env = nullptr;
    if (vm_ == nullptr || vm_->GetEnv(&env, JNI_VERSION_1_6) != JNI_OK) return nullptr;
    return static_cast<JNIEnv*>(env);
}

bool JniHostBridge::callStaticVoid(const std::string& classPath, const std::string& method,
                                   const std::string& signature) {
    JNIEnv* env = threadEnv();
    MethodRecord record;
    if (env == nullptr || !lookUp(env, classPath, method, signature, record)) return false;
    env->CallStaticVoidMethod(record.classRef, record.method);
    const bool threw = clearException(env);
    env->DeleteLocalRef(record.classRef);
    return !threw;
}

bool JniHostBridge::callStaticVoidWithString(const std::string& classPath, const std::string& method,
                                             const std::string& signature, const std::string& utf8) {
    JNIEnv* env = threadEnv();
    MethodRecord record;
    if (env == nullptr || !lookUp(env, classPath, method, signature, record)) return false;
    jstring string = newJavaString(env, utf8);
    if (string == nullptr) {
        env->DeleteLocalRef(record.classRef);
        return false;
    }
    env->CallStaticVoidMethod(record.classRef, record.method, string);
    const bool threw = clearException(env);
    env->DeleteLocalRef(string);
    env->DeleteLocalRef(record.classRef);
    return !threw;
}

std::optional<bool> JniHostBridge::callStaticBoolean(const std::string& classPath, const std::string& method,
                                                     const std::string& signature) {
    JNIEnv* env = threadEnv();
    MethodRecord record;
    if (env == nullptr || !lookUp(env, classPath, method, signature, record)) return std::nullopt;
    const jboolean answer = env->CallStaticBooleanMethod(record.classRef, record.method);
    const bool threw = clearException(env);
    env->DeleteLocalRef(record.classRef);
    // A method that threw has given no answer.
    if (threw) return std::nullopt;
    return answer != JNI_FALSE;
}

}  // namespace host
