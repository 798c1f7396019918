// The initialiser of a driver whose parser draws or decodes through Qt: one offscreen application for
// the whole run. Included by the driver's one source file, which then defines only its input entry.
#pragma once

#include "fuzz/Fuzz.h"

#include <QGuiApplication>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}
