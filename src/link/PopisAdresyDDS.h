#pragma once

// The display text of an intercom address: an entrance panel (1-8) or a flat
// telephone (4096-8096) with its system and keypad codes, led by the owner
// from the intercom's phone directory when it names that code.

#include <QString>
#include <QtGlobal>

QString PopisAdresyDDS(qint32 adresa);
