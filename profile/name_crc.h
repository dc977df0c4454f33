#pragma once
// The checksum of a 3G network's name: CRC-16 with polynomial 1021 hex and initial value
// 1D0F hex, without reflection or final inversion ("123456789" gives E5CC hex). The 3G
// transfer makes the instance ids of a network's texts on the transceiver from it, and
// the 3G export the network alias of the configuration file; both must agree with the
// transceiver and with the Velora software, so the two use this one routine.

#include <QByteArray>

quint16 Rsd3GNameCrc(const QByteArray& text);
