#pragma once

// The program's own icon: the window icon of every window and the picture of
// the About window.

#include <QIcon>

QIcon IkonaAplikacie();
