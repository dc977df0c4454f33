/*
 * Keeps the program to one instance per user over a local socket named from the runtime folder,
 * the main window class name and the user name. Claim first sends an activation message; if a
 * running instance takes it, the caller ends. Otherwise Claim listens, taking over a leftover
 * socket once, and each incoming activation line raises activationRequested. The file also maps
 * shell error codes to texts and makes random profile file names.
 */
#include "profile/shell_services.h"

#include <pwd.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QUuid>
#include <cstring>

#include "profile/profile_strings.h"
#include "profile/prompts.h"
#include "profile/trace_log.h"

namespace {

// One second limits both the connect and the write of an activation.
constexpr int kConnectWaitMs = 1000;

QString gTitle;
// Owned by the application object, so it closes its socket when the application ends.
QPointer<TSyxSingleInstance> gInstance;

QString userName() {
    // The name comes from the password entry of the effective user; when there is none, the
    // numeric user id is used.
    if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    return QString::number(::geteuid());
}

// Sends the activation message to a listening instance; false when none answers.
bool sendActivation(const QString& name) {
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(kConnectWaitMs)) return false;
    // The message is the decimal number followed by a newline, which is the line readMessages
    // compares against.
    socket.write(QByteArray::number(kSyxActivateMessage) + '\n');
    socket.flush();
    socket.waitForBytesWritten(kConnectWaitMs);
    socket.disconnectFromServer();
    return true;
}

}  // namespace

TSyxSingleInstance::TSyxSingleInstance(QString serverName, QObject* parent)
    : QObject(parent), serverName_(std::move(serverName)) {}

TSyxSingleInstance::~TSyxSingleInstance() = default;

bool TSyxSingleInstance::IsListening() const {
    return server_ && server_->isListening();
}

bool TSyxSingleInstance::Claim() {
    // A second Claim by an instance that already listens succeeds without making a new server.
    if (IsListening()) return true;
    if (sendActivation(serverName_)) return false;
    server_ = new QLocalServer(this);
    // UserAccessOption lets only the same user connect to the socket.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(serverName_)) {
        // Nobody answered, so the socket is a leftover of an instance that ended abnormally,
        // unless an instance started in between: ask once more before taking it over.
        if (sendActivation(serverName_)) return false;
        // removeServer deletes the leftover socket file so that the second listen can bind to the
        // name.
        QLocalServer::removeServer(serverName_);
        if (!server_->listen(serverName_)) {
            GmnLog(kLogError, QStringLiteral("Single instance: cannot listen on ") + serverName_ +
                                  ": " + server_->errorString());
            // Returning true means the program runs without the single-instance check rather than
            // not at all.
            return true;  // run without the check rather than not at all
        }
    }
    connect(server_, &QLocalServer::newConnection, this, &TSyxSingleInstance::readMessages);
    return true;
}

void TSyxSingleInstance::readMessages() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            while (socket->canReadLine()) {
                // Each line is read at most 64 bytes at a time and trimmed, so the newline does
                // not spoil the compare.
                const QByteArray line = socket->readLine(64).trimmed();
                if (line == QByteArray::number(kSyxActivateMessage)) emit activationRequested();
            }
            // More than 64 bytes pending without a complete line is not an activation message, so
            // the connection is dropped.
            if (socket->bytesAvailable() > 64) socket->abort();  // not one of ours
        });
    }
}

QString SyxInstanceServerName() {
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // A runtime folder that is unset or is not a directory falls back to the system temp folder.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::tempPath();
    return folder + QLatin1Char('/') + kSyxMainWindowClassName + QLatin1Char('-') + userName();
}

bool SyxCheckSingleInstance(const QString& title) {
    if (!gInstance)
        gInstance = new TSyxSingleInstance(SyxInstanceServerName(), QCoreApplication::instance());
    if (!gInstance->Claim()) {
        // Another instance took the activation, so this one asks to end and reports false.
        RequestApplicationTerminate();
        return false;
    }
    gTitle = title;
    if (QCoreApplication::instance()) QCoreApplication::setApplicationName(title);
    return true;
}

TSyxSingleInstance* SyxInstance() {
    return gInstance.data();
}

QString SyxApplicationTitle() {
    return gTitle;
}

void SyxShellErrorText(int code, QString& text) {
    // Code 0 gives the out-of-resources text, the listed codes give the C library's strerror text
    // for that number, and any other code gives the unexpected-error text.
    switch (code) {
        case 0:
            text = ruvo::str::kOutOfResources;
            return;
        case 2:
        case 3:
        case 5:
        case 8:
        case 11:
        case 26:
        case 27:
        case 28:
        case 29:
        case 30:
        case 31:
        case 32:
            text = QString::fromLocal8Bit(std::strerror(code));
            return;
        default:
            text = ruvo::str::kUnexpectedError;
    }
}

QString SyxShellErrorText(int code) {
    QString text;
    SyxShellErrorText(code, text);
    return text;
}

void SyxNewProfileFileName(QString& name) {
    // A random UUID as 32 upper-case hex digits plus ".ruvo", which gives a 37-character name.
    name = QString::fromLatin1(QUuid::createUuid().toRfc4122().toHex().toUpper()) +
           QStringLiteral(".ruvo");
}

QString SyxNewProfileFileName() {
    QString name;
    SyxNewProfileFileName(name);
    return name;
}
