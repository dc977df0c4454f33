// Shell services: the single instance over its local socket, shell error texts and new
// profile file names.
#include "profile/shell_services.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QRegularExpression>
#include <cstring>

#include "../support/test_env.h"
#include "profile/prompts.h"

namespace {

// The application object the local sockets need, made once for the whole suite.
QCoreApplication& app() {
    // Static storage keeps argc and argv valid for as long as the QCoreApplication exists, which
    // Qt requires.
    static int argc = 1;
    static char name[] = "test_profile";
    static char* argv[] = {name, nullptr};
    // The application is created only once and never deleted, so every test in the suite shares
    // it.
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    return *QCoreApplication::instance();
}

// Lets the event loop run until the condition holds (or a second has passed).
bool processUntil(const std::function<bool()>& done) {
    QElapsedTimer t;
    t.start();
    // The loop polls in slices of 10 ms for at most a second; the final done() reports the
    // condition as it stands when the loop ends.
    while (!done() && t.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

TEST(SingleInstance, ASecondStartActivatesTheFirstAndEnds) {
    app();
    TestEnvironment env;
    const QString name = env.file(QStringLiteral("instance.sock"));
    TSyxSingleInstance first(name);
    // The first Claim takes the name and starts listening; activations counts the requests that
    // reach it.
    ASSERT_TRUE(first.Claim());
    int activations = 0;
    QObject::connect(&first, &TSyxSingleInstance::activationRequested, [&] { ++activations; });

    TSyxSingleInstance second(name);
    // A later Claim on the same name fails and does not listen; instead it asks the first instance
    // to activate, so each further start adds one.
    EXPECT_FALSE(second.Claim());
    EXPECT_FALSE(second.IsListening());
    EXPECT_TRUE(processUntil([&] { return activations == 1; }));
    TSyxSingleInstance third(name);
    EXPECT_FALSE(third.Claim());
    EXPECT_TRUE(processUntil([&] { return activations == 2; }));
}

TEST(SingleInstance, ASocketLeftByACrashedInstanceIsTakenOver) {
    app();
    TestEnvironment env;
    const QString name = env.file(QStringLiteral("instance.sock"));
    // The socket file of an instance that ended abnormally: nobody answers on it.
    QFile(name).open(QIODevice::WriteOnly);
    // An ordinary file stands where the socket would be, and nobody answers on it, so Claim takes
    // the name over and listens.
    TSyxSingleInstance first(name);
    EXPECT_TRUE(first.Claim());
    EXPECT_TRUE(first.IsListening());
}

TEST(SingleInstance, CheckSetsTheTitleOrAsksToTerminate) {
    app();
    TestEnvironment env;
    // XDG_RUNTIME_DIR is pointed at the test folder so that the server name is built there; it is
    // unset again at the end.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(env.path()));
    ResetApplicationTerminate();
    EXPECT_TRUE(SyxInstanceServerName().startsWith(env.path() +
                                                   "/{279998FE-9D97-46AE-9364-EB1813723F5D}-"));
    // On success the check sets the title and does not ask the application to terminate.
    ASSERT_TRUE(SyxCheckSingleInstance(QStringLiteral("Ruvo")));
    EXPECT_EQ(SyxApplicationTitle(), QStringLiteral("Ruvo"));
    EXPECT_FALSE(ApplicationTerminateRequested());
    bool activated = false;
    QObject::connect(SyxInstance(), &TSyxSingleInstance::activationRequested,
                     [&] { activated = true; });

    TSyxSingleInstance secondStart(SyxInstanceServerName());
    EXPECT_FALSE(secondStart.Claim());
    EXPECT_TRUE(processUntil([&] { return activated; }));
    // The instance made by the check is deleted here, which frees the name for later tests.
    delete SyxInstance();
    qunsetenv("XDG_RUNTIME_DIR");
}

TEST(ShellErrorText, Codes) {
    // Code 0 has its own text; the codes in the first loop get the generic text, and those in the
    // second get the C library's strerror text.
    EXPECT_EQ(SyxShellErrorText(0),
              QStringLiteral("The operating system is out of memory or resources"));
    for (int code : {1, 4, 12, 25, 33, -1})
        EXPECT_EQ(SyxShellErrorText(code), QStringLiteral("Unexpected error")) << code;
    for (int code : {2, 3, 5, 8, 11, 26, 31, 32}) {
        QString text;
        SyxShellErrorText(code, text);
        EXPECT_EQ(text, QString::fromLocal8Bit(std::strerror(code))) << code;
    }
}

TEST(NewProfileFileName, ThirtyTwoHexDigitsAndTheExtension) {
    // A valid name is 32 upper-case hex digits followed by .ruvo, and two calls must give
    // different names.
    const QRegularExpression form(QStringLiteral("^[0-9A-F]{32}\\.ruvo$"));
    QString a, b;
    SyxNewProfileFileName(a);
    SyxNewProfileFileName(b);
    EXPECT_TRUE(form.match(a).hasMatch()) << a.toStdString();
    EXPECT_TRUE(form.match(b).hasMatch());
    EXPECT_NE(a, b);
}

}  // namespace
