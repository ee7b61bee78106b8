// The engine's JNI helper: string conversion, class lookup through the
// application's class loader, exceptions and thread attachment.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "HostProbe.h"
#include "monetisation/CommonFunction.h"
#include "stage/Jni.h"
#include "stage/Log.h"

namespace {

// Writes each unit as four hex digits with a space between units, so 💌 becomes "D83D DC8C". The
// longest piece is a space, four digits and the terminator, six bytes of the eight.
std::string hex(const std::u16string& units) {
    std::string out;
    char buffer[8];
    for (char16_t unit : units) {
        std::snprintf(buffer, sizeof buffer, "%s%04X", out.empty() ? "" : " ", static_cast<unsigned>(unit));
        out += buffer;
    }
    return out;
}

std::string hex(const std::string& bytes) {
    std::string out;
    char buffer[8];
    // The loop variable is unsigned because plain char may be signed: 0xC3 would then widen to a
    // negative int and print as FFFFFFC3, cut to fit the buffer.
    for (unsigned char byte : bytes) {
        std::snprintf(buffer, sizeof buffer, "%s%02X", out.empty() ? "" : " ", byte);
        out += buffer;
    }
    return out;
}

TEST(JniText, Utf8ToUtf16) {
    struct Case {
        // A std::string rather than a C string, so that the case with a NUL in the middle keeps
        // all three of its bytes.
        std::string input;
        std::string expected;
    };
    // Malformed input must give U+FFFD and never fail. A byte that can never lead, like C0, is
    // replaced alone, so C0 AF gives two marks, while E0 80 AF has a valid lead and gives one for
    // the whole sequence. A byte that breaks a sequence is kept, as the "(" after C3 shows. F4 8F
    // BF BF is U+10FFFF, the highest code point, and gives the last surrogate pair, DBFF DFFF.
    const Case cases[] = {
        {"", ""},
        {"A~", "0041 007E"},
        {std::string("a\0b", 3), "0061 0000 0062"},
        {u8"é", "00E9"},
        {u8"こ", "3053"},
        {u8"💌", "D83D DC8C"},
        {"\xF4\x8F\xBF\xBF", "DBFF DFFF"},
        {"\xC3", "FFFD"},                   // cut short at the end
        {"\xC3(", "FFFD 0028"},             // cut short by an ASCII byte
        {"\xC0\xAF", "FFFD FFFD"},          // overlong lead
        {"\xE0\x80\xAF", "FFFD"},           // overlong three bytes
        {"\xED\xA0\x80", "FFFD"},           // an encoded surrogate
        {"\xF4\x90\x80\x80", "FFFD"},       // beyond U+10FFFF
        {"\x80z", "FFFD 007A"},             // a stray continuation byte
        {"\xF0\x9F\x92", "FFFD"},           // four-byte sequence cut short
    };
    for (const Case& test : cases) {
        std::string actual = hex(stage::utf8ToUtf16(test.input));
        EXPECT_EQ(actual, test.expected) << "input bytes: " << hex(test.input);
    }
}

TEST(JniText, Utf16ToUtf8) {
    struct Case {
        std::u16string input;
        std::string expected;
    };
    // Lone surrogates are built from numbers because a character escape may not name one. In the
    // last case the first D83D has no partner and becomes EF BF BD, but the second must still pair
    // with DC8C and give the emoji's four bytes.
    const Case cases[] = {
        {u"", ""},
        {u"A", "41"},
        {std::u16string(1, u'\0'), "00"},
        {u"é", "C3 A9"},
        {u"你", "E4 BD A0"},
        {u"💌", "F0 9F 92 8C"},
        {std::u16string(1, char16_t(0xD83D)), "EF BF BD"},                 // lone high surrogate
        {std::u16string{char16_t(0xDC8C), u'a'}, "EF BF BD 61"},           // lone low surrogate
        {std::u16string{char16_t(0xD83D), char16_t(0xD83D), char16_t(0xDC8C)}, "EF BF BD F0 9F 92 8C"},
    };
    for (const Case& test : cases) {
        std::string actual = hex(stage::utf16ToUtf8(test.input));
        EXPECT_EQ(actual, test.expected) << "input units: " << hex(test.input);
    }
}

class JniHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        env = stage::Jni::env();
        // A fatal failure in SetUp makes googletest skip the test body, so the tests may use env
        // without checking it.
        ASSERT_NE(env, nullptr);
    }
    JNIEnv* env = nullptr;
};

TEST_F(JniHelperTest, JavaStringsRoundTripSupplementaryCharactersAndNul) {
    stage::JniLocalFrame frame(env);
    jclass host = stage::Jni::findClass(env, CommonFunction::kHostClass);
    ASSERT_NE(host, nullptr);
    jfieldID field = env->GetStaticFieldID(host, "SAMPLE_TEXT", "Ljava/lang/String;");
    auto sample = static_cast<jstring>(env->GetStaticObjectField(host, field));

    // Native to Java: the same Java string as the host's escaped literal.
    jstring made = stage::Jni::toJavaString(env, kSampleText);
    jclass stringClass = env->FindClass("java/lang/String");
    // Comparing with String.equals keeps the helper's Java-to-native conversion out of this check,
    // so a mistake there cannot hide one in toJavaString.
    jmethodID equals = env->GetMethodID(stringClass, "equals", "(Ljava/lang/Object;)Z");
    EXPECT_TRUE(env->CallBooleanMethod(made, equals, sample));
    ASSERT_FALSE(stage::Jni::clearException(env, "String.equals"));
    // Java to native.
    EXPECT_EQ(stage::Jni::toString(env, sample), kSampleText);

    // The explicit length keeps the bytes after the NUL. Java must then see three UTF-16 units,
    // which rules out both cutting at the NUL and encoding it as two characters.
    const std::string withNul("a\0b", 3);
    EXPECT_EQ(stage::Jni::toString(env, stage::Jni::toJavaString(env, withNul)), withNul);
    EXPECT_EQ(env->GetStringLength(stage::Jni::toJavaString(env, withNul)), 3);
    EXPECT_EQ(stage::Jni::toString(env, nullptr), "");
}

TEST_F(JniHelperTest, PendingExceptionsAreClearedAndLogged) {
    stage::JniLocalFrame frame(env);
    jclass integer = env->FindClass("java/lang/Integer");
    jmethodID parse = env->GetStaticMethodID(integer, "parseInt", "(Ljava/lang/String;)I");
    // The argument is converted before the call, while no exception is pending yet. parseInt then
    // throws, and its return value means nothing.
    env->CallStaticIntMethod(integer, parse, stage::Jni::toJavaString(env, "not a number"));
    // Capture starts after the throw but before clearException, which is the call expected to
    // write the log line.
    stage::LogCapture log;
    EXPECT_TRUE(stage::Jni::clearException(env, "Integer.parseInt"));
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_TRUE(log.contains("Integer.parseInt raised java.lang.NumberFormatException")) << log.text();
    EXPECT_FALSE(stage::Jni::clearException(env, "nothing pending"));
}

// Each lookup runs three times but may log only once, so a failed lookup must be remembered.
// getPackageName is asked for with an int return type because JNI matches the whole signature, and
// a wrong return type must count as missing.
TEST_F(JniHelperTest, MissingClassesAndMethodsAreEmptyAndLoggedOnce) {
    stage::LogCapture log;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(stage::Jni::findClass(env, "com/tessaly/gameengine/Absent"), nullptr);
        EXPECT_FALSE(stage::Jni::findMethod(CommonFunction::kHostClass, "absentMethod", "()V"));
        EXPECT_FALSE(stage::Jni::findMethod(CommonFunction::kHostClass, "getPackageName", "()I"));
        EXPECT_FALSE(env->ExceptionCheck());
    }
    EXPECT_EQ(log.count("com/tessaly/gameengine/Absent not found"), 1) << log.text();
    EXPECT_EQ(log.count("absentMethod"), 1) << log.text();
    EXPECT_EQ(log.count("getPackageName ()I"), 1) << log.text();
}

TEST_F(JniHelperTest, NativeThreadsFindAppClassesThroughTheKeptLoader) {
    bool found = false;
    bool method = false;
    // FindClass on a native thread with no Java caller falls back to the system class loader,
    // which on Android does not see the application's classes. A fresh thread is therefore needed
    // to exercise the kept loader.
    std::thread worker([&] {
        JNIEnv* threadEnv = stage::Jni::env();
        if (threadEnv == nullptr) return;
        stage::JniLocalFrame frame(threadEnv);
        found = stage::Jni::findClass(threadEnv, CommonFunction::kHostClass) != nullptr;
        method = static_cast<bool>(stage::Jni::findStaticMethod(CommonFunction::kHostClass, "getInstance",
                                                                "()Lcom/tessaly/gameengine/CommonFunction;"));
    });
    // The join orders the worker's writes before the reads below, so the plain bools need no lock.
    // If the worker got no environment, both stay false and the test fails here.
    worker.join();
    EXPECT_TRUE(found);
    EXPECT_TRUE(method);
}

TEST_F(JniHelperTest, TheLoaderCanComeFromAnAnchorClass) {
    JavaVM* vm = stage::Jni::javaVM();
    ASSERT_NE(vm, nullptr);
    // The second anchor does not exist: setting it must leave no exception pending, and the host
    // class must still be found afterwards.
    for (const char* anchor : {CommonFunction::kHostClass, "com/tessaly/gameengine/Absent"}) {
        SCOPED_TRACE(anchor);
        stage::Jni::setJavaVM(vm, anchor);
        EXPECT_FALSE(env->ExceptionCheck());
        bool found = false;
        std::thread worker([&] {
            JNIEnv* threadEnv = stage::Jni::env();
            stage::JniLocalFrame frame(threadEnv);
            found = stage::Jni::findClass(threadEnv, CommonFunction::kHostClass) != nullptr;
        });
        worker.join();
        EXPECT_TRUE(found);
    }
    // Registers the VM again without an anchor, as main does, so that later tests do not run with
    // the absent one.
    stage::Jni::setJavaVM(vm);
}

}  // namespace
