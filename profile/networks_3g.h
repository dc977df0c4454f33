#pragma once
// The 3G ALE configurations of the profile's networks: link protection, synchronisation,
// unknown-call rules, members, groups, messaging and gateway settings and external
// contacts. They live in memory in one list; the profile file stores them as
// comma-separated texts and the radio as text blocks.

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

// The name tables; the index is the value the model stores.
const QStringList& Net3GLinkProtectionModeNames();
const QStringList& Net3GLinkProtectionModeRadioNames();
const QStringList& Net3GSyncModeNames();
const QStringList& Net3GSyncModeRadioNames();
const QStringList& Net3GUnknownCallRuleNames();
const QStringList& Net3GMaxMessageSizeNames();
const QStringList& Net3GMessageDurationNames();

// What the radio takes of a 3G text: each line travels as one part of at most 100
// characters (besides the zero byte that ends it), and the whole text, every line end one
// zero byte, at most 65535 bytes.
constexpr int kNet3GMaxLineLength = 100;
constexpr int kNet3GMaxTextLength = 0xFFFF;

class T3GNetwork {
  public:
    explicit T3GNetwork(QByteArray name);
    virtual ~T3GNetwork() = default;
    virtual void Clear();

    QByteArray Name;
    QByteArray LinkProtectionKey;  // hexadecimal digits without "0x"
    qint32 NetworkAddress = 0;
    int SyncMode = 0;
    QString SyncModeName;
    int LinkProtectionMode = 1;
    QString LinkProtectionModeName;
    qint32 MasterAddress = 0;
    qint32 TuneTime = 720;
    int CallsFromUnknown = 0;
    QString CallsFromUnknownName;
    int CallsToUnknown = 0;
    QString CallsToUnknownName;
    QByteArray ConfigName;
    QByteArray NetworkAlias;
    QList<QByteArray> Members;  // "address=NAME,"
    QList<QByteArray> Groups;   // "address=NAME,G,member,member..."
    bool HasMessaging = false;
    quint8 MaxMsgSizeIndex = 3;
    quint8 MsgDurationIndex = 5;
    quint8 GatewayType = 0;  // 0 chat, 1 email and SMS, 2 email, 3 SMS
    QByteArray GatewayAddress = "0";
    QByteArray EmailGatewayDomain;
    QByteArray SelfId;
    QList<QByteArray> ExternalContacts;  // "NAME=email,mobile"
    std::function<void(T3GNetwork*)> OnChange;

    void SetName(const QByteArray& v);
    void SetLinkProtectionKey(const QByteArray& v);
    void SetNetworkAddress(qint32 v);
    void SetLinkProtectionMode(int v);
    void SetSyncMode(int v);
    void SetMasterAddress(qint32 v);
    void SetTuneTime(qint32 v);
    void SetCallsFromUnknown(int v);
    void SetCallsToUnknown(int v);
    void SetCallsFromUnknownName(const QString& name);
    void SetCallsToUnknownName(const QString& name);
    void SetHasMessaging(bool v);
    void SetMaxMsgSizeIndex(int v);
    void SetMsgDurationIndex(int v);
    void SetGatewayType(int v);
    void SetGatewayAddress(const QByteArray& v);
    void SetEmailGatewayDomain(const QByteArray& v);
    void SetSelfId(const QByteArray& v);

    // "3GParameters" and "MPParameters" of the profile file.
    QByteArray GetParametersText() const;
    void SetParametersText(const QByteArray& text);
    QByteArray GetMessagingText() const;
    void SetMessagingText(const QByteArray& text);
    // The blocks sent to and read from the radio (lines ended by CR LF when written;
    // zero-separated lines when read).
    QByteArray GetRadioConfigText() const;
    void SetRadioConfigText(const QByteArray& name, const QByteArray& block);
    QByteArray GetRadioContactsText() const;
    void SetRadioContactsText(const QByteArray& name, const QByteArray& block);

    // The text cipher with the key of the profile's password items.
    static QByteArray CodeLinkProtectionKey(const QByteArray& text, int direction);
    // A group line with a line break after its 18th comma and every 16th after that, and
    // sooner, after the piece's last comma, where a piece would pass kNet3GMaxLineLength.
    // Every piece but the last ends with ",", so the reader joins them into the same line.
    static QByteArray WrapGroupLine(const QByteArray& line);
    // A radio text as the transfer sends it: every line end (CR LF) one zero byte.
    static QByteArray RadioBlock(const QByteArray& text);
    // The characters a keyed line of the configuration block ("key: value") leaves for
    // its value within kNet3GMaxLineLength.
    static int RadioValueRoom(const QByteArray& key);

  private:
    void changed();
};

class T3GNetworks {
  public:
    T3GNetworks() = default;
    T3GNetwork* Find(const QByteArray& name) const;
    T3GNetwork* GetOrAdd(const QByteArray& name);
    bool Remove(const QByteArray& name);
    T3GNetwork* AddCopy(const T3GNetwork& source, const QByteArray& name);
    static void CopyNetwork(const T3GNetwork& source, T3GNetwork& target);
    // Empties the list (a new or another profile); raises OnChange when it held any.
    void Clear();
    int Count() const { return static_cast<int>(items_.size()); }
    T3GNetwork* Item(int i) const { return items_.at(static_cast<size_t>(i)).get(); }
    std::function<void(T3GNetworks*)> OnChange;

  private:
    std::vector<std::unique_ptr<T3GNetwork>> items_;
};

extern T3GNetworks* Current3GNetworks;

// The names of the members, joined by ",".
QByteArray Get3GMemberCallsigns(const T3GNetwork& network);
