#pragma once
// The link component: owns the link to the radio system for as long as its owner lives
// (the bus-device selection dialog creates it on the configured port and frees it with
// the dialog, which closes the link). Its calls go to the device library directly,
// without trace, retries or busy flag.

#include <QObject>

// The serial port of the component, in this order.
enum TCommPort : int { ncCom1 = 0, ncCom2 = 1, ncNone = 2 };

// Empty interface objects that the component owns.
class TTessraBkInterface {};
class TTessraDevInterface {};

class TTessraComms : public QObject {
  public:
    explicit TTessraComms(QObject* owner = nullptr);
    ~TTessraComms() override;
    // Creates the component and the link on the port; a failure raises "Could not
    // communicate with Tessra system".
    static TTessraComms* CreateLinked(QObject* owner, int port);

    int OpenPort(int port, int baud);
    int CreateLink(int port);
    void CloseLink();
    // After the component's properties are set: links when a port is set.
    void Loaded();

    // Changes the port: probes the new port at 9600 baud; a port that does not exist
    // raises "Port is not available", any other failure "Port is busy". A link that was
    // open is opened again on the port in force afterwards, also after a failed change.
    void SetPort(TCommPort value);
    TCommPort GetPort() const { return port_; }
    bool Connected() const { return connected_; }

  private:
    TTessraBkInterface* bookInterface_;
    TTessraDevInterface* deviceInterface_;
    TCommPort port_ = ncNone;
    bool connected_ = false;
};
