#pragma once

// The box that shows a port's traffic (the main window's, the bus monitor's).

#include "link/claComm.h"

class QPlainTextEdit;

// A traffic display for claComm::setDebugTextbox that appends to the box and
// keeps its last 2000 characters, the cursor at the end. A box that is gone
// is simply no longer written.
claComm::ZobrazeniePrevadzky ZobrazenieVOkne(QPlainTextEdit* box);
