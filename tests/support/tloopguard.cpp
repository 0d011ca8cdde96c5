/*
 * Arms a single-shot timer that quits the application; destroying the guard disarms it.
 */
#include "tloopguard.h"

#include <QCoreApplication>

TLoopGuard::TLoopGuard(int TimeoutMs)
{
    FTimer.setSingleShot(true);
    QObject::connect(&FTimer, &QTimer::timeout, qApp, &QCoreApplication::quit);
    FTimer.start(TimeoutMs);
}
