#pragma once

#include <QString>

// Opens a web address in the desktop's browser. Only http and https
// addresses are opened (an address without a scheme, "www.example.sk", counts
// as http); anything else, a local path or another scheme, is ignored, since
// the address may come from a third party's file. Returns whether it opened.
bool OtvorWebovuAdresu(const QString& adresa);
