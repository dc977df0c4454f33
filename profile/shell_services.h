#pragma once
// Shell services of the program: the single-instance check at start-up, the text of a
// failed external start, and the file name of a new profile for the external converter.
//
// Single instance: the first instance listens on a local socket named after the main
// window's class name and the user, in the user's private runtime folder. A second start
// connects to it, sends the activation message 2245 and ends; the first instance's
// activationRequested signal then brings its main window forward.

#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;

// The main window's class name, which names the instance's socket.
inline const QString kSyxMainWindowClassName =
    QStringLiteral("{279998FE-9D97-46AE-9364-EB1813723F5D}");
// The message a second start sends to the running instance.
constexpr int kSyxActivateMessage = 2245;

// The running instance's end of the single-instance socket.
class TSyxSingleInstance : public QObject {
    Q_OBJECT
  public:
    explicit TSyxSingleInstance(QString serverName, QObject* parent = nullptr);
    ~TSyxSingleInstance() override;

    // When another instance listens on the name, sends it the activation message and
    // returns false; otherwise starts listening (taking over a socket left by an instance
    // that crashed) and returns true.
    bool Claim();
    bool IsListening() const;
    const QString& ServerName() const { return serverName_; }

  signals:
    // A second start asked this instance to come forward.
    void activationRequested();

  private:
    void readMessages();

    QString serverName_;
    QLocalServer* server_ = nullptr;
};

// The socket of the program's instances: the user's runtime folder ($XDG_RUNTIME_DIR, else
// the temporary folder) + the main window's class name + "-" + the user name.
QString SyxInstanceServerName();

// Called first at start-up: when another instance runs, sends it the activation message,
// asks the application to terminate and returns false; otherwise sets the application
// title to the text and returns true. The instance (SyxInstance) lives until the end of
// the process.
bool SyxCheckSingleInstance(const QString& title);
TSyxSingleInstance* SyxInstance();
// The application title set at start-up ("Ruvo"), used as the caption of small windows.
QString SyxApplicationTitle();

// The text of a failed external start: 0 gives "The operating system is out of memory or
// resources"; 2, 3, 5, 8, 11 and 26 to 32 the system's message for that code; any other
// code "Unexpected error".
void SyxShellErrorText(int code, QString& text);
QString SyxShellErrorText(int code);

// A new globally unique identifier as 32 upper-case hexadecimal digits, followed by ".ruvo".
void SyxNewProfileFileName(QString& name);
QString SyxNewProfileFileName();
