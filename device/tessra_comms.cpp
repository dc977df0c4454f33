/*
 * Drives the device library's link for one component. CreateLink and OpenPort first tell the
 * library which device path stands behind the port index, and connected_ follows the outcome of
 * the last link call. SetPort probes a new port by opening and closing it, keeps the change only
 * when the probe succeeds, and then relinks on the port in force.
 */
#include "device/tessra_comms.h"

#include <memory>

#include "device/device_strings.h"
#include "device/port_binding.h"
#include "kelvane/kelvane.h"
#include "profile/errors.h"

TTessraComms::TTessraComms(QObject* owner)
    : QObject(owner),
      bookInterface_(new TTessraBkInterface),
      deviceInterface_(new TTessraDevInterface) {}

TTessraComms::~TTessraComms() {
    CloseLink();
    delete bookInterface_;
    delete deviceInterface_;
}

TTessraComms* TTessraComms::CreateLinked(QObject* owner, int port) {
    // Built without a parent so that, if linking throws, the unique_ptr deletes it. The owner
    // takes it only after success, and release hands ownership to that Qt parent.
    auto comms = std::make_unique<TTessraComms>(nullptr);
    if (comms->CreateLink(port) != 0) throw RuvoException(rsd_text::kNoCommunication);
    comms->setParent(owner);
    return comms.release();
}

int TTessraComms::OpenPort(int port, int baud) {
    RsdBindPort(port);
    return IFlOpenComPort(port, baud);
}

int TTessraComms::CreateLink(int port) {
    RsdBindPort(port);
    const int status = IFlCreateLink(port);
    connected_ = status == 0;
    return status;
}

void TTessraComms::CloseLink() {
    IFlCloseConnection();
    connected_ = false;
}

void TTessraComms::Loaded() {
    if (port_ != ncNone) CreateLink(port_);
}

void TTessraComms::SetPort(TCommPort value) {
    if (value == ncNone) {
        if (connected_) CloseLink();
        port_ = ncNone;
        return;
    }
    // The same port again keeps the current link untouched.
    if (value == port_) return;
    const bool wasConnected = connected_;
    if (connected_) CloseLink();
    const int status = OpenPort(value, 9600);
    // The probe is always closed, which also clears connected_, before any relink.
    CloseLink();
    // A failed probe leaves port_ on the old port, so the relink below returns to it.
    if (status == 0) port_ = value;
    // The link that was open comes back on the port in force, whatever the probe gave.
    if (wasConnected && port_ != ncNone && CreateLink(port_) != 0 && status == 0)
        throw RuvoException(rsd_text::kNoCommunication);
    if (status == -14) throw RuvoException(rsd_text::kPortNotAvailable);
    if (status != 0) throw RuvoException(rsd_text::kPortBusy);
}
