#pragma once
// Common set-up of every test program: Polish locale, 96 dpi twips, a private settings folder.
#include <QString>

void pinTestEnvironment();
// A fresh empty folder that lives until the test program ends.
QString freshTempDir();
