#pragma once

// The door command and its exchange: one device is told to open its door for
// a moment, to keep it open for some minutes or to close it, with the retry
// question and the interrupt of the progress window that shows it.

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <functional>

// "O" for a negative number of minutes (a momentary opening), else "O=" and
// the minutes in three digits ("O=000" closes the door).
QByteArray PrikazDveri(qint32 minuty);

// What the progress window gives the exchange.
struct PriebehOtvarania {
  std::function<void(const QString&)> stav;  // the step in progress, shown at once
  std::function<bool()> prerusene;           // the operator asked to stop
};

// The exchange as the progress window runs it: pauses the polling, shows the
// step, waits a second with the message loop running, drops the port's
// pending input, then sends the command (0.3 s, 3 tries) until a reply holds
// "OK" (announced unless bezHlasenia), the operator answers No to the retry
// question (Yes and Cancel both retry), or an interrupt was asked for. With
// bezHlasenia one send is made and nothing is asked or shown. True exactly
// when a reply held "OK" and no interrupt came first.
bool VymenaOtvoreniaDveri(quint8 sietovaAdresa, qint32 minuty, bool bezHlasenia, const PriebehOtvarania& priebeh);
